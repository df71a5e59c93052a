#pragma once
// The navigation scene's panels that the POI world reaches: the POI search and the detail card. The
// POI world finds each by type and skips its step when the scene has none.
#include <string>
#include <vector>

namespace lotus {

class ARBrowserController;

class POITitleSearch {
 public:
  virtual void InitializeIndexBook(const std::vector<std::string>& titles) = 0;
  virtual void SetSearchBarVisible(bool visible) = 0;
 protected:
  ~POITitleSearch() = default;
};

class POIDetailPanel {
 public:
  virtual void ShowARBrowserInterface(ARBrowserController& label) = 0;
 protected:
  ~POIDetailPanel() = default;
};

}  // namespace lotus
