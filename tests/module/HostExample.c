/* The README's example of a host, whole: the least a host sends for the navigation scene to show its
 * labels. README.md holds the lines between the two marks; a test keeps the two the same. */
#include "module/HostExample.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lotusar/lotusar.h"

/* README: begin */
static void on_event(void* user, const char* message) {
  /* "OnSceneLoaded\?/ " in the navigation scene: the POI list has arrived and the labels are up */
  if (strncmp(message, "OnSceneLoaded", 13) == 0) *(int*)user = 1;
}

int show_navigation(const char* assets_dir, const char* data_dir, const char* site_address, double lat, double lon,
                    void (*wait_for_next_frame)(void)) {
  int loaded = 0;
  char command[512];
  lotusar_desc desc = {assets_dir, data_dir, 1080, 1920, 0};
  lotusar_module m = lotusar_create(&desc);
  lotusar_register_host_class(m, "com.example.Host", "instance", on_event, &loaded); /* or lotusar_use_jni */
  lotusar_send_message(m, "UnityInterfaceManager", "SetAndroidClassName", "com.example.Host");
  lotusar_send_message(m, "UnityInterfaceManager", "SetAndroidActivityName", "instance");
  /* The site's POI list service: without it the list request names no host, and no label
   * shows. A site that checks its visitors also wants "SetUserID" and "SetUserSession". */
  snprintf(command, sizeof command, "SetAPIDomain\\?/%s", site_address);
  lotusar_send_message(m, "UnityInterfaceManager", "UnityRecieveMessage", command);
  lotusar_send_message(m, "UnityInterfaceManager", "UnityRecieveMessage", "OpenARNaviScene\\?/ ");
  for (int frame = 0; frame < 30 * 30 && !loaded; ++frame) { /* the host's display loop, 30 a second */
    /* the platform's latest fix; refused (harmlessly) until the scene has started the location service */
    lotusar_push_location(m, lat, lon, 0, 5, 1.7e9 + frame / 30.0);
    lotusar_frame(m, 1.0 / 30);
    wait_for_next_frame();
  }
  if (loaded) { /* what the visitor sees, for the host's bitmap: RGBA rows, top first */
    int32_t width = 0, height = 0;
    lotusar_get_screen(m, &width, &height);
    uint8_t* picture = malloc((size_t)width * (size_t)height * 4);
    loaded = picture != NULL && lotusar_render(m, picture, width, height, width * 4) == LOTUSAR_OK;
    free(picture);
  }
  lotusar_destroy(m);
  return loaded;
}
/* README: end */
