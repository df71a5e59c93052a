#pragma once
// Looks for secrets in everything a run wrote: texts captured from it and every file under the folders
// it wrote to, read as the bytes on disk. A secret is also looked for in its percent-encoded form, the
// one it takes in a request's query.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lotus::test {

struct SecretFinding {
  std::string secret;
  std::string where;  // "log", "events", or a file's path
  std::size_t offset = 0;
};

inline std::string PercentEncoded(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

class SecretSearch {
 public:
  explicit SecretSearch(std::vector<std::string> secrets) : secrets_(std::move(secrets)) {}

  void SearchText(const std::string& where, const std::string& bytes) {
    ++searched_;
    for (const std::string& secret : secrets_) {
      std::size_t at = bytes.find(secret);
      if (const std::string encoded = PercentEncoded(secret); at == std::string::npos && encoded != secret)
        at = bytes.find(encoded);
      if (at != std::string::npos) findings_.push_back({secret, where, at});
    }
  }

  // Every regular file under `folder`, however deep. Returns how many files it read.
  int SearchFolder(const std::filesystem::path& folder) {
    int files = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      std::ifstream in(it->path(), std::ios::binary);
      SearchText(it->path().string(), std::string(std::istreambuf_iterator<char>(in), {}));
      ++files;
    }
    return files;
  }

  const std::vector<SecretFinding>& findings() const { return findings_; }
  int searched() const { return searched_; }

 private:
  std::vector<std::string> secrets_;
  std::vector<SecretFinding> findings_;
  int searched_ = 0;
};

}  // namespace lotus::test
