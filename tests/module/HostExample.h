#pragma once
/* The README's host example, as a function a test can run. */
#ifdef __cplusplus
extern "C" {
#endif

/* Opens the navigation scene against the site at `site_address` for a visitor at (lat, lon), at most
 * 30 s of frames; 1 once "OnSceneLoaded" arrived (the labels are up), else 0. */
int show_navigation(const char* assets_dir, const char* data_dir, const char* site_address, double lat, double lon,
                    void (*wait_for_next_frame)(void));

#ifdef __cplusplus
}
#endif
