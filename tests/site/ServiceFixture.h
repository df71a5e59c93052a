#pragma once
// A site service on a loopback port for one test, and an HTTP client to it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "SiteTestSupport.h"
#include "tools/site/SiteService.h"

namespace lotus::site::test {

inline constexpr const char* kSystemTime = "2024-05-06 07:08:09";

class ServiceTest : public ::testing::Test {
 protected:
  // The shipped site unless a test starts another first.
  void SetUp() override { StartSite(ShippedSiteFile()); }

  void StartSite(const std::string& siteFile) {
    service_.reset();
    std::string error;
    auto site = SiteService::LoadSite(siteFile, &error);
    ASSERT_TRUE(site) << error;
    SiteOptions options;
    options.picturesDir = ShippedPicturesDir();
    options.systemTime = kSystemTime;
    service_ = std::make_unique<SiteService>(std::move(*site), options);
    ASSERT_GT(service_->Start(), 0);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", service_->port());
    client_->set_read_timeout(10, 0);
  }

  SiteService& service() { return *service_; }
  httplib::Client& client() { return *client_; }

  // The parsed body of a 200 answer; a failed test and a null value otherwise.
  Json GetJson(const std::string& path) {
    auto res = client().Get(path.c_str());
    if (!res) {
      ADD_FAILURE() << path << ": " << httplib::to_string(res.error());
      return Json();
    }
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8") << path;
    Json body = Json::parse(res->body, nullptr, false);
    EXPECT_FALSE(body.is_discarded()) << path << ": " << res->body;
    return body;
  }

 private:
  std::unique_ptr<SiteService> service_;
  std::unique_ptr<httplib::Client> client_;
};

inline std::string PoiListPath(const std::string& session = "s-1", const std::string& lang = "zh_TW") {
  return "/listArGuideScenic.do?userId=u-1&session=" + session + "&lng=114.0002&lat=22.2989&lang=" + lang;
}

}  // namespace lotus::site::test
