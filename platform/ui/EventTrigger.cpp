/*
 * Maps each trigger type to its enumerator's name; a value outside the enum falls past the switch
 * and reads as "PointerDown".
 */
#include "platform/ui/EventTrigger.h"

namespace lotus {

const char* ToString(EventTriggerType type) {
  switch (type) {
    case EventTriggerType::PointerDown: return "PointerDown";
    case EventTriggerType::PointerUp: return "PointerUp";
    case EventTriggerType::PointerClick: return "PointerClick";
    case EventTriggerType::BeginDrag: return "BeginDrag";
    case EventTriggerType::Drag: return "Drag";
    case EventTriggerType::EndDrag: return "EndDrag";
  }
  return "PointerDown";
}

}  // namespace lotus
