#pragma once
// The demo site service on loopback: plays the site's POI list service, hands out its pictures and
// plays the directions service over its walkways. Runs on threads of its own between Start and Stop.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "tools/site/Faults.h"
#include "tools/site/PathNetwork.h"
#include "tools/site/Site.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace lotus::site {

struct SiteOptions {
  std::string picturesDir;  // where "/pictures/NAME" is read; none served when empty
  std::string directionsKey = "demo-key";
  std::string systemTime;  // the POI list's "systemTime"; the local time of each answer when empty
  int port = 0;            // 0: any free port
  Faults faults;
};

class SiteService {
 public:
  static std::optional<Site> LoadSite(const std::string& path, std::string* error) { return LoadSiteFile(path, error); }
  // The pictures folder of a site file: FILE's folder/../site/pictures (assets/config → assets/site).
  static std::string DefaultPicturesDir(const std::string& siteFile);

  SiteService(Site site, SiteOptions options);
  ~SiteService();
  SiteService(const SiteService&) = delete;
  SiteService& operator=(const SiteService&) = delete;

  // Listens on 127.0.0.1; returns the port, or -1 when it cannot (the log says why). While running,
  // a second Start returns the same port.
  int Start();
  // Waits for the answers in progress (a fault delay is cut short); Start may follow again.
  void Stop();

  int port() const { return port_; }
  std::string baseAddress() const;  // "http://127.0.0.1:PORT"
  const Site& site() const { return site_; }

  void SetFaults(const Faults& faults);
  Faults faults() const;

 private:
  void Route(httplib::Server& server);
  void Delay();
  void AnswerPoiList(const httplib::Request& req, httplib::Response& res);
  void AnswerDirections(const httplib::Request& req, httplib::Response& res);
  void AnswerPicture(const httplib::Request& req, httplib::Response& res);
  void Deliver(httplib::Response& res, std::string body, const char* contentType);

  const Site site_;
  const PathNetwork network_;
  const SiteOptions options_;

  mutable std::mutex mutex_;  // guards faults_ and stopping_
  std::condition_variable wake_;
  Faults faults_;
  bool stopping_ = false;

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::atomic<bool> listenEnded_{false};
  int port_ = -1;
};

}  // namespace lotus::site
