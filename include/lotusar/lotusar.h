/* Lotus AR content module: the C interface for host apps.
 *
 * A host creates a module, drives its frames, delivers calls by object name, operation name and one
 * text, feeds it what the phone senses, takes its picture, and chooses how the module's events reach
 * it: through JNI (a JavaVM), or through an in-process registry of host classes.
 *
 * Threads: every call is safe from any thread. Frames (lotusar_frame) and pictures (lotusar_render)
 * of one module run one at a time; the thread that runs a frame is the module's thread for that
 * frame, and events reach the host on it. Every other call is checked at once on the caller's
 * thread, then waits for the start of the next frame: the calls one thread makes take effect in the
 * order it made them. A call refused for what it carries changes nothing and writes one log line
 * (one for a stale handle would flood the log of a host whose threads outlive the module: those
 * return LOTUSAR_ERR_INVALID_MODULE silently).
 *
 * Texts are UTF-8 without NUL; a text that is not is refused with LOTUSAR_ERR_INVALID_ARGUMENT.
 * Handles are integers; a handle whose module was destroyed is refused, never dereferenced, also
 * when another thread destroys the module while a call is under way.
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
  LOTUSAR_ERR_REENTRANT = -4,  /* a frame, a picture or a surface call from inside a frame (for example from an event callback) */
  LOTUSAR_ERR_QUEUE_FULL = -5,  /* 10,000 calls or 16 MiB already wait for the next frame */
  LOTUSAR_ERR_OUT_OF_ORDER = -6, /* a timestamp earlier than the last one of the same input */
  LOTUSAR_ERR_STATE = -7         /* contradicts what the module was told before (a finger that is
                                    already down, one that is not down, one finger too many) */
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
 * advances an hour; one that is not a number advances nothing). A frame asked for while another
 * thread runs one waits for it; one asked for from inside a frame (for example from an event
 * callback) is refused with LOTUSAR_ERR_REENTRANT. */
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

/* What the device reports. The screen is in pixels; it is the size lotusar_render draws. */
int lotusar_set_screen(lotusar_module module, int32_t width, int32_t height);
/* The screen size the last frame was laid out for (what lotusar_render wants); either pointer may be
 * NULL. */
int lotusar_get_screen(lotusar_module module, int32_t* width, int32_t* height);
/* The name of the scene the last frame ran ("EmptyScene" before the first), as the scene names of
 * the host commands have it: written with its NUL into `name` when `capacity` bytes hold both, else
 * `name` gets "" (when capacity > 0). Returns the name's length in bytes without the NUL, so a host
 * with too small a buffer knows the size to ask again with; `name` may be NULL when capacity is 0. */
int lotusar_get_scene(lotusar_module module, char* name, int32_t capacity);
/* 0 unknown, 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right, 5 face up, 6 face down */
int lotusar_set_device_orientation(lotusar_module module, int32_t orientation);
int lotusar_set_device_model(lotusar_module module, const char* model);

/* The phone's location service, as the platform reports it. `enabled`: the visitor's switch (1 on, the
 * default, or 0 off). A fix is taken while the module's location service runs (a scene that needs it
 * starts it) and refused with LOTUSAR_ERR_FAILED, silently, while it does not, so a host may pass on
 * every fix the platform gives, about once a second. Switched on again (here or by a location state),
 * a service the module had started before the switch went off comes back by itself. `timestamp`:
 * seconds since 1970. */
int lotusar_set_location_enabled(lotusar_module module, int enabled);
int lotusar_push_location(lotusar_module module, double latitude, double longitude, double altitude,
                          float horizontal_accuracy_metres, double timestamp);

/* Settings that are configuration, never code. Keys: "directions.base" (the directions service's
 * address, e.g. "https://maps.example"), "directions.key" (its key); the limits of every web request,
 * for requests started afterwards: "net.connect_timeout" (seconds, default 10), "net.timeout" (seconds
 * for the whole request, default 30), "net.stall_timeout" (whole seconds below 64 bytes a second,
 * default 10), "net.max_redirects" (default 5), "net.body_limit" (bytes, default 16777216). An
 * unknown key, or a value out of its range, is refused with LOTUSAR_ERR_INVALID_ARGUMENT and a log
 * line. */
int lotusar_set_setting(lotusar_module module, const char* key, const char* value);

/* The font files texts are drawn with, separated by ':' (process-wide, like the log sink; on Android
 * e.g. "/system/fonts/NotoSansCJK-Regular.ttc"): each
 * character comes from the first file that has it, and one that no file has is left out. A file that
 * does not open is logged and passed over. NULL or "" goes back to the default: the environment's
 * LOTUS_FONT list, else the CJK and emoji fonts a desktop Linux installs, when it has them. With no
 * font at all the module says so once in the log and draws texts as boxes. Takes effect at the next
 * text each module measures or draws. */
int lotusar_set_font_files(const char* files);

/* ---- The picture out ---------------------------------------------------------------------------
 * Draws the module's current picture (what the last frame laid out, over the newest camera frame
 * when a scene shows the camera) into a host buffer: `width` x `height` must be the screen size of
 * lotusar_get_screen; rows top first, 4 bytes a pixel in the order R, G, B, A (A = 255), each row
 * `stride_bytes` apart (at least 4 * width). Safe from any thread; it waits for a frame that runs.
 * Before the first frame it draws the first scene as it stands. */
int lotusar_render(lotusar_module module, uint8_t* rgba, int32_t width, int32_t height, int32_t stride_bytes);

/* ---- Device input --------------------------------------------------------------------------------
 * What the phone senses, as the host's callbacks receive it. Each call is checked at once and takes
 * effect at the start of the next frame (see Threads above). Unless said otherwise:
 *   timestamps are nanoseconds of the host's monotonic clock (Android: SystemClock.elapsedRealtimeNanos,
 *   the clock of SensorEvent.timestamp and of Camera2's and ARCore's frames); one input whose
 *   timestamp is earlier than its previous one is refused with LOTUSAR_ERR_OUT_OF_ORDER (equal is
 *   taken); each input (camera, AR, compass, ...) keeps its own last timestamp;
 *   coordinates and angles that are not finite are refused with LOTUSAR_ERR_INVALID_ARGUMENT;
 *   a call queued behind a full queue is refused with LOTUSAR_ERR_QUEUE_FULL (camera frames never
 *   queue: the module keeps the newest one only).
 *
 * Frames of reference:
 *   phone axes: x to the right edge of the screen, y to its top edge, z out of the screen towards the
 *   visitor (Android's sensor axes, in the phone's natural portrait orientation);
 *   world axes (sensors): x east, y north, z up;
 *   AR session axes: the AR framework's own (ARCore): right-handed, metres, y up, its origin where the
 *   session began; a camera pose looks along its -z with its +y up the picture. */

/* Which way a camera faces. */
enum { LOTUSAR_CAMERA_BACK = 0, LOTUSAR_CAMERA_FRONT = 1 };

/* The phone's cameras, in the platform's order, named "Camera 0", "Camera 1", ... with the facing of
 * each (LOTUSAR_CAMERA_BACK or _FRONT). count 0 (facings may then be NULL): no camera. At most 16. */
int lotusar_set_cameras(lotusar_module module, const int32_t* facings, int32_t count);

/* A camera frame. `rotation_degrees` (0, 90, 180 or 270) is how far clockwise the picture must turn
 * to stand upright on the screen (Android: the sensor orientation against the display rotation);
 * `facing` says which camera took it (LOTUSAR_CAMERA_BACK or _FRONT; the module mirrors a front
 * camera's picture where it shows it, as a selfie preview does: send it as the sensor sees it).
 * Width and height are the sensor picture's, before the turn: 1 to 8192 pixels each. The pixels are
 * copied before the call returns; the module converts them to its picture and keeps only the newest
 * frame, so a host may call at the camera's own rate. */
/* RGBA, 4 bytes a pixel, rows `stride_bytes` apart (at least 4 * width). */
int lotusar_push_camera_rgba(lotusar_module module, const uint8_t* rgba, int32_t width, int32_t height,
                             int32_t stride_bytes, int32_t rotation_degrees, int32_t facing, int64_t timestamp_ns);
/* NV21 (Android's camera preview format): a Y plane, rows `y_stride` apart, then a plane of
 * interleaved V and U samples, one pair for each 2 x 2 pixels, rows `vu_stride` apart. Width and
 * height even; strides at least the width. */
int lotusar_push_camera_nv21(lotusar_module module, const uint8_t* y, int32_t y_stride, const uint8_t* vu,
                             int32_t vu_stride, int32_t width, int32_t height, int32_t rotation_degrees,
                             int32_t facing, int64_t timestamp_ns);
/* Three planes of 4:2:0 (Android's YUV_420_888, as Image.getPlanes gives them): Y with its row stride
 * (pixel stride 1), then U and V, one sample for each 2 x 2 pixels, sharing a row stride and a pixel
 * stride (1 planar, 2 interleaved). Width and height even; y_row_stride at least the width,
 * uv_row_stride at least (width / 2 - 1) * uv_pixel_stride + 1. */
int lotusar_push_camera_yuv420(lotusar_module module, const uint8_t* y, int32_t y_row_stride, const uint8_t* u,
                               const uint8_t* v, int32_t uv_row_stride, int32_t uv_pixel_stride, int32_t width,
                               int32_t height, int32_t rotation_degrees, int32_t facing, int64_t timestamp_ns);
/* The camera's field of view in degrees, across and up the upright picture (after the turn), each
 * above 0 and below 180. */
int lotusar_set_camera_fov(lotusar_module module, float horizontal_degrees, float vertical_degrees);

/* Whether the phone supports the AR framework, as the platform answers (ARCore's availability). Until
 * the host says, an AR scene's check waits. */
enum { LOTUSAR_AR_UNKNOWN = 0, LOTUSAR_AR_UNSUPPORTED = 1, LOTUSAR_AR_SUPPORTED = 2 };
int lotusar_set_ar_availability(lotusar_module module, int32_t availability);

/* Tracking states of the AR camera and of tracked images (ARCore: STOPPED, PAUSED, TRACKING). */
enum { LOTUSAR_TRACKING_NONE = 0, LOTUSAR_TRACKING_LIMITED = 1, LOTUSAR_TRACKING_TRACKING = 2 };

/* A pose in the AR session's axes: position in metres, rotation as a unit quaternion (x, y, z, w)
 * (ARCore's Pose.tx..tz and qx..qw). A rotation is normalised; one of length 0 is refused. */
typedef struct lotusar_pose {
  float position[3];
  float rotation[4];
} lotusar_pose;

/* A printed picture the framework tracks: `name` as the module's reference library names it (an
 * unknown name refuses the whole AR frame), the pose of its centre (the picture lies in the pose's
 * x-z plane, its face towards +y), its size in metres across x and z (above 0), its tracking state. */
typedef struct lotusar_tracked_image {
  const char* name;
  lotusar_pose pose;
  float size_metres[2];
  int32_t tracking_state;
} lotusar_tracked_image;

/* The AR framework's state for one of its frames: the camera's tracking state and pose, its
 * projection (column-major 4 x 4, OpenGL clip space, ARCore's Camera.getProjectionMatrix; all zero
 * when the host has none) and the images it tracks (at most 16; images may be NULL when count is 0).
 * While the module's AR session runs this is the session's input: the camera pose and the tracked
 * images the scenes see. Sent while no session runs, it is taken and kept for the next one. */
typedef struct lotusar_ar_frame {
  int32_t tracking_state;
  lotusar_pose camera;
  float projection[16];
  const lotusar_tracked_image* images;
  int32_t image_count;
  int64_t timestamp_ns;
} lotusar_ar_frame;
int lotusar_push_ar_frame(lotusar_module module, const lotusar_ar_frame* frame);

/* The location service's state as the platform reports it. OFF: the visitor switched location off;
 * PERMISSION_DENIED: the app may not use it; both leave the module's service stopped. INITIALISING:
 * waiting for a first fix; RUNNING: fixes come; FAILED: the provider gave up. */
enum {
  LOTUSAR_LOCATION_OFF = 0,
  LOTUSAR_LOCATION_INITIALISING = 1,
  LOTUSAR_LOCATION_RUNNING = 2,
  LOTUSAR_LOCATION_FAILED = 3,
  LOTUSAR_LOCATION_PERMISSION_DENIED = 4
};
int lotusar_set_location_state(lotusar_module module, int32_t state);
/* A fix (see also lotusar_push_location above, which it extends): degrees latitude in -90..90 and
 * longitude in -180..180 (WGS 84), altitude in metres, accuracies in metres (0 or more), `time_seconds`
 * since 1970 (Location.getTime() / 1000.0), not earlier than the previous fix's. */
int lotusar_push_location_fix(lotusar_module module, double latitude, double longitude, double altitude,
                              float horizontal_accuracy_metres, float vertical_accuracy_metres,
                              double time_seconds);

/* Compass: degrees clockwise from true and from magnetic north (folded into [0, 360)), and the
 * reading's likely error in degrees (0 or more). */
int lotusar_push_compass(lotusar_module module, float true_heading_degrees, float magnetic_heading_degrees,
                         float accuracy_degrees, int64_t timestamp_ns);
/* Gyroscope: the attitude as a quaternion (x, y, z, w) turning phone axes into world axes (Android's
 * rotation vector sensor; identity: face up, top edge north), normalised (length 0 refused), and the
 * rotation rate in radians per second about the phone's axes, counter-clockwise looking down each. */
int lotusar_push_gyroscope(lotusar_module module, float qx, float qy, float qz, float qw, float rate_x, float rate_y,
                           float rate_z, int64_t timestamp_ns);
/* Accelerometer: acceleration along the phone's axes in g, gravity included, as Unity reads it: at
 * rest upright in portrait (0, -1, 0). Android's TYPE_ACCELEROMETER gives the opposite sign in m/s^2:
 * pass -value / 9.80665. */
int lotusar_push_accelerometer(lotusar_module module, float x, float y, float z, int64_t timestamp_ns);

/* Touches: one finger's step. `finger_id` 0 or more (Android's pointer id), kept from DOWN to its UP
 * or CANCEL; at most LOTUSAR_MAX_TOUCHES fingers down at once; position in screen pixels, origin at
 * the top left, y down (MotionEvent.getX/getY). Refused with LOTUSAR_ERR_STATE: DOWN of a finger that
 * is down, one finger too many, MOVE/UP/CANCEL of a finger that is not down. */
enum { LOTUSAR_TOUCH_DOWN = 0, LOTUSAR_TOUCH_MOVE = 1, LOTUSAR_TOUCH_UP = 2, LOTUSAR_TOUCH_CANCEL = 3 };
enum { LOTUSAR_MAX_TOUCHES = 5 };
int lotusar_push_touch(lotusar_module module, int32_t finger_id, int32_t phase, float x, float y, int64_t timestamp_ns);

/* Keys: `down` 1 pressed, 0 released. The back key reads as the module's "Escape". An attached
 * keyboard's keys: a letter by its ASCII code ('A' or 'a'), a digit by its ASCII code ('0'..'9'),
 * and the codes below. */
enum { LOTUSAR_KEY_BACK = 1, LOTUSAR_KEY_VOLUME_UP = 2, LOTUSAR_KEY_VOLUME_DOWN = 3 };
enum {
  LOTUSAR_KEY_BACKSPACE = 8, LOTUSAR_KEY_TAB = 9, LOTUSAR_KEY_RETURN = 13, LOTUSAR_KEY_ESCAPE = 27,
  LOTUSAR_KEY_SPACE = 32, LOTUSAR_KEY_UP_ARROW = 256, LOTUSAR_KEY_DOWN_ARROW = 257, LOTUSAR_KEY_LEFT_ARROW = 258,
  LOTUSAR_KEY_RIGHT_ARROW = 259, LOTUSAR_KEY_LEFT_SHIFT = 260, LOTUSAR_KEY_RIGHT_SHIFT = 261,
  LOTUSAR_KEY_LEFT_CONTROL = 262, LOTUSAR_KEY_RIGHT_CONTROL = 263
};
int lotusar_push_key(lotusar_module module, int32_t key, int32_t down, int64_t timestamp_ns);

/* Microphones: the phone's microphone names (UTF-8), in the platform's order; count 0: none. At most
 * 16. */
int lotusar_set_microphones(lotusar_module module, const char* const* names, int32_t count);
/* Sound the microphone heard since the last call: `count` mono samples at `sample_rate` Hz (8000 to
 * 192000), float in -1..1 or 16-bit signed. The module resamples to what its recording asks for and
 * drops the sound while nothing records. At most one second a call. */
int lotusar_push_microphone_float(lotusar_module module, const float* samples, int32_t count, int32_t sample_rate,
                                  int64_t timestamp_ns);
int lotusar_push_microphone_int16(lotusar_module module, const int16_t* samples, int32_t count,
                                  int32_t sample_rate, int64_t timestamp_ns);

/* The app's life: `focused` 1 when the app's window has the visitor's input (onWindowFocusChanged),
 * `paused` 1 between onPause and onResume. A paused app has no focus; resuming gives back the focus
 * it had. */
int lotusar_set_focus(lotusar_module module, int focused);
int lotusar_set_paused(lotusar_module module, int paused);

/* Where the module's log lines go (process-wide; NULL restores standard error, or on Android
 * the system log with the tag "lotusar"). The host's
 * "SetLogEnabled" switches the lines on and off; this only chooses their destination. */
typedef void (*lotusar_log_fn)(void* user, int level, const char* line);
void lotusar_set_log_sink(lotusar_log_fn sink, void* user);

/* ==== The GPU renderer and the host's surface ====
 * Safe from any thread (a SurfaceHolder callback's, a render thread's): each waits for the frame or
 * picture under way and runs before the next, and has taken effect when it returns (so the surface
 * is let go of when lotusar_surface_destroyed returns, as Android asks). The GL context is current
 * only on the thread of a frame, a picture or one of these calls while it runs; frames may run on any
 * thread. From inside a frame (an event's callback) they would wait for themselves, and are refused
 * with LOTUSAR_ERR_REENTRANT.
 *
 * `renderer`: "software" (the default: the same pixels on every machine) or "gles" (OpenGL ES 3).
 * LOTUSAR_ERR_FAILED, with the reason in the log, when no GPU context can be had or its driver
 * refuses the renderer's shaders; the module then stays with the software renderer. */
int lotusar_set_renderer(lotusar_module module, const char* renderer);
/* The surface the GPU renderer shows each frame's screen picture on: `native_window` is an
 * ANativeWindow* on Android (the module takes its own reference); NULL stands for an off-screen
 * surface of width x height (for hosts and tests without a window). Replaces any earlier surface.
 * Pictures are still kept in memory as before (photos, the per-frame copy), surface or not. */
int lotusar_set_surface(lotusar_module module, void* native_window, int32_t width, int32_t height);
/* The host's surface is going away (SurfaceHolder.Callback.surfaceDestroyed): the module lets go of
 * it before this returns and goes on drawing off-screen. */
int lotusar_surface_destroyed(lotusar_module module);
/* The GL context is lost (the app went to the background): every GPU object is forgotten and the
 * software renderer draws until lotusar_context_restored makes a new context, the surface again, and
 * every buffer, texture and atlas as it is next drawn. */
int lotusar_context_lost(lotusar_module module);
int lotusar_context_restored(lotusar_module module);
/* ==== end of the GPU renderer and the host's surface ==== */

#ifdef __cplusplus
}
#endif

#endif /* LOTUSAR_H */
