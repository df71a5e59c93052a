#pragma once
// The module's web requests: a plain GET of a complete address whose outcome comes back to a callback
// on the module's thread, as text or as a picture.
//
// Each request is a timed sequence of the controller holding the request's handle, so leaving or
// reloading the scene, or deactivating the controller's object, abandons the transfer and its callback
// never runs. Callbacks run one at a time in the order their requests finished; when a request
// started later finishes first, the earlier request's callback follows in the next frame. A throwing
// callback is logged and ends only itself.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"

namespace lotus {

class HttpCompletionOrder;

class WWWController : public Behaviour<WWWController> {
 public:
  // On failure `_data` describes it: curl's error text, or "HTTP <status> <reason>".
  using ReceiveData = std::function<void(const std::string& _data, bool _isError)>;
  // Called only for a picture that arrived and decoded.
  using ReceiveImage = std::function<void(Picture _image)>;

  // The controller among the loaded scene objects; never creates one.
  static WWWController* GetSingleton();

  void SendRequest(const std::string& url, ReceiveData callback);
  void SendRequest(const std::string& url, ReceiveImage callback);

 private:
  struct Statics {
    Ref<WWWController> mSingleton;
    std::shared_ptr<HttpCompletionOrder> order;
  };
  static Statics& State() { return Engine::Current().Service<Statics>(); }
  bool CanSend(const std::string& url) const;
};

}  // namespace lotus
