#pragma once
// The module's web requests: a plain GET of a complete address whose outcome comes back to a callback
// on the module's thread, as text or as a picture. A text request may be tried again (RetryPolicy).
//
// Each request is a timed sequence of the controller holding the request's handle, so leaving or
// reloading the scene, or deactivating the controller's object, abandons the transfer and its callback
// never runs. Callbacks run one at a time in the order their requests finished; when a request
// started later finishes first, the earlier request's callback follows in the next frame. A throwing
// callback is logged and ends only itself.
//
// Pictures are fetched once per address while the controller lives (so while its scene is open): a
// request for an address already being fetched joins that fetch, and a decoded picture is kept (up to
// `sharedPictureBytes` of pixels, see PictureCache.h) and handed, the same picture, to every later
// request for it in the frame after that request. A failure is not kept: the next request fetches
// again. A fetch abandoned with its sequence is not joined any more.
//
// A picture is decoded on the engine's WorkerPool, never on the module's thread, and scaled down there
// to `pictureShownWidth` x `pictureShownHeight` (each side at most that; no scaling while they are zero), the largest it is shown
// at, so that neither the decode of a large photo nor its pixels stay with the frame. A file that claims
// more than kMaxPicturePixels (or a side over kMaxPictureSide) is refused from its header, before any
// pixel memory is taken, with one log line.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bridge/PictureCache.h"
#include "platform/animation/ResetOnCopy.h"
#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/RetryPolicy.h"

namespace lotus {

class HttpCompletionOrder;

class WWWController : public Behaviour<WWWController> {
 public:
  static constexpr std::size_t kSharedPictureBytes = std::size_t{48} << 20;
  static constexpr int kMaxPictureSide = 8192;
  static constexpr std::size_t kMaxPicturePixels = std::size_t{16} << 20;

  // Scene data: the size the scene shows its pictures at, at most (see above).
  int pictureShownWidth = 0;
  int pictureShownHeight = 0;

  // On failure `_data` describes it: curl's error text, or "HTTP <status> <reason>".
  using ReceiveData = std::function<void(const std::string& _data, bool _isError)>;
  // Called only for a picture that arrived and decoded. Shared: never changed in place.
  using ReceiveImage = std::function<void(std::shared_ptr<const Picture> _image)>;

  // The controller among the loaded scene objects; never creates one.
  static WWWController* GetSingleton();

  // What a text answer must be for its callback to be given it. A JSON answer whose body does not
  // read (checked on a worker) is a failed request, logged in one line: asked again, as the policy
  // allows, when it was meant as JSON and came broken (it starts as JSON does, or the server named it
  // JSON); not when some other page came instead (a Wi-Fi sign-in page, a proxy's error page), which
  // would come back the same.
  enum class Body { Text, Json };

  // A failure the policy finds worth it is asked again after its wait, each attempt logged; the
  // callback hears only the last outcome. The waits are scene time, in the request's own sequence.
  void SendRequest(const std::string& url, ReceiveData callback, const RetryPolicy& retry = RetryPolicy::None(),
                   Body body = Body::Text);
  void SendRequest(const std::string& url, ReceiveImage callback);

  // Lowering it drops the pictures used longest ago at once.
  void SetSharedPictureBytes(std::size_t bytes) { pictures_.SetCap(bytes); }
  const PictureCache& sharedPictures() const { return pictures_; }
  // Picture requests that went to the network (the others joined a fetch or found the picture kept).
  std::size_t pictureFetches() const { return *pictureFetches_; }

 private:
  // The callbacks of everyone who asked for one address while it is fetched. Owned by the fetch's
  // sequence; the controller only looks it up, so a fetch whose sequence was stopped is gone.
  struct PictureFetch {
    std::vector<ReceiveImage> waiters;
  };

  struct Statics {
    Ref<WWWController> mSingleton;
    std::shared_ptr<HttpCompletionOrder> order;
  };
  static Statics& State() { return Engine::Current().Service<Statics>(); }
  bool CanSend(const std::string& url) const;
  Sequence FetchPicture(std::string url, HttpRequest request, std::shared_ptr<PictureFetch> fetch);
  // What the worker made of the response: the picture, or none (logged there).
  struct Decoded {
    bool done = false;
    std::shared_ptr<const Picture> picture;
  };
  void Finish(const std::string& url, const std::shared_ptr<const Picture>& picture);

  PictureCache pictures_{kSharedPictureBytes};
  // A copy's fetches are its own: it joins none of the original's.
  ResetOnCopy<std::unordered_map<std::string, std::weak_ptr<PictureFetch>>> fetching_;
  ResetOnCopy<std::size_t> pictureFetches_;
};

}  // namespace lotus
