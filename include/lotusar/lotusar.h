/* Lotus AR content module: the C interface for host apps.
 *
 * A host creates a module, drives its frames from one thread (the module's thread), delivers calls
 * by object name, operation name and one text, and chooses how the module's events reach it: through
 * JNI (a JavaVM), or through an in-process registry of host classes. All texts are UTF-8.
 * Handles are integers; a handle whose module was destroyed is refused, never dereferenced.
 */
#ifndef LOTUSAR_H
#define LOTUSAR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct lotusar_module { uint32_t id; } lotusar_module; /* id 0: no module */

enum {
  LOTUSAR_OK = 0,
  LOTUSAR_ERR_INVALID_MODULE = -1,
  LOTUSAR_ERR_INVALID_ARGUMENT = -2,
  LOTUSAR_ERR_FAILED = -3,
  LOTUSAR_ERR_REENTRANT = -4,  /* lotusar_frame from inside a frame (for example from an event callback) */
  LOTUSAR_ERR_QUEUE_FULL = -5  /* 10,000 calls or 16 MiB already wait for the next frame */
};

typedef struct lotusar_desc {
  const char* assets_dir;   /* the module's resources: localisation tables, pictures, site settings */
  const char* data_dir;     /* the app's persistent data folder (photos are written there) */
  int32_t screen_width;     /* pixels; 0 takes 1080 */
  int32_t screen_height;    /* pixels; 0 takes 1920 */
  uint64_t seed;            /* seed of the run's random numbers; 0 takes a fixed default */
} lotusar_desc;

/* Creates a module; its first scene ("EmptyScene") is built and started before this returns. */
lotusar_module lotusar_create(const lotusar_desc* desc);
void lotusar_destroy(lotusar_module module);
int lotusar_is_valid(lotusar_module module);

/* Runs one frame, advancing the module's time by dt seconds (at most 3600: a larger or infinite step
 * advances an hour; one that is not a number advances nothing). Call from the module's thread only,
 * and not from inside a frame: a call from an event callback is refused with LOTUSAR_ERR_REENTRANT. */
int lotusar_frame(lotusar_module module, double dt_seconds);

/* Queues a host call: `operation` on the scene object named `object`, with one text argument.
 * Safe from any thread; the call runs on the module's thread at the start of the next frame. While
 * 10,000 calls or 16 MiB of text wait for it, further calls are refused with LOTUSAR_ERR_QUEUE_FULL. */
int lotusar_send_message(lotusar_module module, const char* object, const char* operation, const char* text);

/* Outbound through an in-process host: registers a host class whose static field holds an activity
 * whose "UnitySendMessage_AOS" is `method`. Replaces any JNI bridge. */
typedef void (*lotusar_host_method_fn)(void* user, const char* message);
int lotusar_register_host_class(lotusar_module module, const char* class_name, const char* static_field,
                                lotusar_host_method_fn method, void* user);

/* Outbound through JNI: `java_vm` is the process's JavaVM*; `class_loader` is a jobject of the app's
 * class loader (or NULL: the loader is taken from the first call that arrives through JNI, or the
 * system loader). Replaces the in-process host. */
int lotusar_use_jni(lotusar_module module, void* java_vm, void* class_loader);

/* What the device reports. */
int lotusar_set_screen(lotusar_module module, int32_t width, int32_t height);
/* 0 unknown, 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right, 5 face up, 6 face down */
int lotusar_set_device_orientation(lotusar_module module, int32_t orientation);
int lotusar_set_device_model(lotusar_module module, const char* model);

/* The phone's location service, as the platform reports it. `enabled`: the visitor's switch (1 on, the
 * default, or 0 off). A fix is taken while the module's location service runs (a scene that needs it
 * starts it) and refused with LOTUSAR_ERR_FAILED, silently, while it does not, so a host may pass on
 * every fix the platform gives, about once a second. `timestamp`: seconds since 1970. */
int lotusar_set_location_enabled(lotusar_module module, int enabled);
int lotusar_push_location(lotusar_module module, double latitude, double longitude, double altitude,
                          float horizontal_accuracy_metres, double timestamp);

/* Settings that are configuration, never code. Keys: "directions.base" (the directions service's
 * address, e.g. "https://maps.example"), "directions.key" (its key). An unknown key is refused. */
int lotusar_set_setting(lotusar_module module, const char* key, const char* value);

/* The font files texts are drawn with, separated by ':' (process-wide, like the log sink): each
 * character comes from the first file that has it, and one that no file has is left out. A file that
 * does not open is logged and passed over. NULL or "" goes back to the default: the environment's
 * LOTUS_FONT list, else the installed CJK font followed by the emoji font. Takes effect at the next
 * text each module measures or draws. */
int lotusar_set_font_files(const char* files);

/* Where the module's log lines go (process-wide; NULL restores standard error, or on Android
 * the system log with the tag "lotusar"). The host's
 * "SetLogEnabled" switches the lines on and off; this only chooses their destination. */
typedef void (*lotusar_log_fn)(void* user, int level, const char* line);
void lotusar_set_log_sink(lotusar_log_fn sink, void* user);

#ifdef __cplusplus
}
#endif

#endif /* LOTUSAR_H */
