#pragma once
// The module's way out to the host: which Java bridge the channel's outbound path uses. One per run,
// chosen by whoever embeds the module (JNI on a phone, the in-process host in tools and tests).
#include <memory>

#include "platform/host/JavaBridge.h"

namespace lotus {

struct HostConnection {
  std::shared_ptr<JavaBridge> bridge;
};

}  // namespace lotus
