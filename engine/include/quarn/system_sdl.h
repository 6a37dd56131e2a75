/// @defgroup system_sdl system_sdl
/// @brief The platform unit: window and OpenGL context, frame clock, deferred sprite and
/// line batcher, texture pool, keyboard and mouse, and OpenAL sound with streamed Ogg music.
///
/// (usage example, ownership and failure notes: see each half below)
/// @{
#pragma once

#include <cstddef>
#include <cstdint>

#include <quarn/utils.h>

// ===== Process entry ===========================================================================
//
/// The engine owns main(): it stores the command line for params_count/params_get/params_find
/// and then calls quarn_main, which the application defines; its return value is the process's
/// exit status.
///
/// @code
/// int quarn_main(int argc, char** argv) {      // global: the program defines it
///   quarn::video_init(480, 264, "my game");
///   while (quarn::system_update()) quarn::video_present();
///   quarn::video_close();
///   return 0;
/// }
/// @endcode
int quarn_main(int argc, char** argv);

/// @}

namespace quarn {

/// @addtogroup system_sdl
/// @{

// ===== Window, drawing, textures and input =====================================================
//
/// @}
/// @addtogroup system_sdl
/// ## Window, drawing, textures and input
/// @code
/// video_init_ex(960, 528, 480, 264, "zarnel", false);  // window pixels, then drawing units
/// TexHandle sheet = tex_load("zarnel_assets/snake128.png");
/// while (system_update()) {                              // false once the window is closed
///   if (key_down(KEY_LEFT)) { ... }
///   RectF dst = {10, 10, 0, 0};                          // right/bottom 0: source's own size
///   video_draw_rect(sheet, 1, nullptr, &dst, 0xFFFFFFFF);
///   video_present();                                     // draws layers 0..15, swaps
/// }
/// tex_free(sheet);
/// video_close();
/// @endcode
///
/// Textures come from image files (tex_load) or from pixels in memory (tex_create). They are
/// sampled linearly: drawn larger or smaller than their pixels they come out smooth, neighbouring
/// texels blended, unless tex_set_filter sets one to TEX_FILTER_NEAREST (hard-edged pixels, for
/// pixel art). A plain coloured rectangle needs no texture of the program's: video_fill_rect, or
/// the window's own white pixel TEX_WHITE tinted.
///
/// Ownership: one window per process, all state is static. Textures loaded from files are shared
/// by path and reference counted: every tex_load and tex_create is matched by one tex_free,
/// before video_close. TEX_WHITE belongs to the window. Draw calls copy what their pointers point
/// at; the queued records belong to the next video_present.
/// Failure: window or SDL set-up, a full layer, a layer of 16 or more, a full texture pool, an
/// undecodable, oversized or non-power-of-two image and a missing file are fatal errors (logged,
/// log closed, process ended). Nothing here returns an error code.
/// @{

// ---- Window, event pump and frame clock -------------------------------------------------------

/// The longest side a window may have, in pixels and in virtual units.
constexpr uint32_t VIDEO_MAX_SIDE = 16384;

/// Same as video_init_ex(width, height, width, height, caption, false).
void video_init(uint32_t width, uint32_t height, const char* caption);
/// Opens the window with its OpenGL context; all drawing uses virtual units, (0, 0) top-left,
/// y down. Resets the texture pool and the drawing statistics. Call before anything below.
/// Misuse (warned, nothing opened): a window already open, a null caption, a side of 0 or more
/// than VIDEO_MAX_SIDE.
void video_init_ex(uint32_t width, uint32_t height, uint32_t virtual_width, uint32_t virtual_height,
                   const char* caption, bool fullscreen);
/// Shuts SDL down and releases the statistics arrays. Textures still loaded are released with the
/// window, with one warning that counts them; what is queued is dropped. With no window open:
/// warned, nothing done.
void video_close();
/// Once per frame: pumps events, snapshots keyboard and mouse, waits until 16 ms have passed
/// since the previous frame and advances the frame clock. False when a quit was requested, and
/// (with a warning) when no window is open.
bool system_update();
/// Tick of the current frame in milliseconds; changes only in system_update.
float time_ms();
/// The fixed frame step: always 16.0 ms.
float time_delta();
/// Frames counted in the last completed one-second window; 0 until the first one completes.
uint32_t time_fps();
/// Number of video_present calls since video_init_ex.
uint32_t video_get_frame();

/// How system_update waits out the rest of the frame period. Either way the frame's mark (the
/// tick time_ms gives) is the first clock reading at least 16 ms after the previous mark.
/// In the browser both are the same wait: the program is suspended until the browser's next
/// animation frame, which leaves the core to the browser meanwhile.
enum FrameWait : uint32_t {
  /// The default: from 1 to 15 ms into the frame the clock is read again and again without
  /// sleeping, so the frame goes in the very millisecond it is due, at the cost of a whole core
  /// for the wait; a frame whose wait finds no time passed at all, or that comes 17 ms or more
  /// after the mark, sleeps 5 ms once (the late one after taking its mark).
  FRAME_WAIT_POLL = 0,
  /// Sleeps while more than 2 ms of the period remain and polls only those last 2 ms; a late
  /// frame goes at once. It takes a small share of a core; a machine that does not wake the
  /// program in time (other processes busy on every core) makes an occasional frame late.
  FRAME_WAIT_SLEEP = 1,
};
/// Chooses the wait of the system_update calls from now on; it stays across windows. A value
/// that is no FrameWait logs "time_set_frame_wait: unknown frame wait %u" (a warning) and keeps
/// the wait as it was.
void time_set_frame_wait(FrameWait wait);
/// The wait system_update uses: FRAME_WAIT_POLL until time_set_frame_wait chooses another.
FrameWait time_get_frame_wait();

// ---- Sprite and line batcher ------------------------------------------------------------------

/// Layers are drawn in order 0..15; within a layer, lines are drawn over the rectangles.
constexpr uint32_t VIDEO_LAYERS = 16;
/// Rectangles one layer holds in a frame; one more is the fatal "Rect bucket %u overflow".
constexpr uint32_t VIDEO_MAX_RECTS_PER_LAYER = 512;
/// Lines one layer holds in a frame; one more is the fatal "Line bucket %u overflow".
constexpr uint32_t VIDEO_MAX_LINES_PER_LAYER = 1024;

/// Index of a texture pool slot, 0 to 63, or TEX_WHITE.
using TexHandle = uint32_t;

/// The window's own texture: one opaque white pixel, made when the window opens and released when
/// it closes. Tinted, it draws plain coloured rectangles (video_fill_rect does just that) turned or
/// not; it takes no slot of the pool and no load of its count, and tex_free leaves it ("tex_free:
/// texture 255 belongs to the window: not freed"). Rectangles of one layer are drawn in order of their
/// texture handle, and this handle is above every slot's: within a layer, fills come out over the
/// sprites; a fill meant to lie behind them goes on a lower layer. With no window open it names
/// no texture.
constexpr TexHandle TEX_WHITE = 255;

/// One queued sprite: source in texture coordinates (0..1), destination in virtual units before
/// rotation, rotation in radians about the destination's centre (positive turns clockwise).
struct TexturedRect {
  TexHandle tex;   ///< the texture drawn from; layers sort their rectangles by it
  RectF source;    ///< pixels divided by the texture's width (left, right) and height (top, bottom)
  RectF dest;      ///< where the sprite goes, before rotation
  Color tint;      ///< multiplied with the texels
  float rotation;  ///< radians; 0 for none
};

/// One queued line, in virtual units.
struct ColoredLine {
  Vector2 start;  ///< first end point
  Vector2 end;    ///< second end point
  Color color;    ///< the line's colour
};

/// What the latest video_present submitted.
struct VideoStats {
  uint32_t frame;             ///< number of the presented frame (1 for the first)
  uint32_t texture_loads;     ///< fresh loads and creations of textures since video_init_ex
  uint32_t sorted_layers;     ///< layers with more than one rectangle (sorted by texture)
  uint32_t batches;           ///< begin/end blocks: quads runs plus one lines block per layer
  uint32_t rects;             ///< rectangles submitted
  uint32_t lines;             ///< lines submitted
  uint32_t texture_switches;  ///< texture binds
  uint32_t layer_count;       ///< always VIDEO_LAYERS
  uint32_t* layer_rects;      ///< rectangles queued per layer
  uint32_t* layer_lines;      ///< lines queued per layer
};

/// When set, video_present also outlines every rectangle in half-transparent grey.
extern bool draw_gfx_debug;

/// Queues a sprite. `source` is in texture pixels (null: the whole texture); a `dest` whose
/// right and bottom are both 0 takes the source's size with its top-left at (left, top). A
/// handle that names no loaded texture (out of range, never loaded or freed) logs
/// "video_draw_rect: invalid texture handle %u" and queues nothing; so do a null `dest` and a
/// call with no window open, each with its own warning. A layer of 16 or more is the fatal
/// "Invalid layer %u".
void video_draw_rect(TexHandle tex, uint32_t layer, const RectF* source, const RectF* dest,
                     Color tint);
/// video_draw_rect turned by `rotation` radians about the destination's centre; its warnings
/// name video_draw_rect_rotated.
void video_draw_rect_rotated(TexHandle tex, uint32_t layer, const RectF* source, const RectF* dest,
                             float rotation, Color tint);
/// Queues a rectangle filled with `color`, its alpha blended over what lies below: the whole of
/// TEX_WHITE drawn into `dest` (virtual units) with `color` as the tint, batched and sorted with
/// the layer's other rectangles (the draw hook sees it so). A `dest` whose right and bottom are
/// both 0 fills one unit at (left, top).
///
/// @code
/// const RectF bar = rectf(10, 10, 10 + 100 * health, 18);
/// video_fill_rect(3, &bar, 0xC00000FF);    // red (0xAABBGGRR), three quarters opaque
/// const RectF box = rectf(40, 40, 80, 60);
/// video_draw_rect_rotated(TEX_WHITE, 3, nullptr, &box, 0.3f, 0xFFFFFFFF);  // white, turned
/// @endcode
void video_fill_rect(uint32_t layer, const RectF* dest, Color color);
/// Queues a line from `start` to `end` (virtual units), drawn over the layer's rectangles. A
/// null point or no window: warned, nothing queued.
void video_draw_line(uint32_t layer, const Vector2* start, const Vector2* end, Color color);
/// Clears the screen, draws and empties every layer, swaps the buffers, counts the frame. The
/// rectangles of a texture freed after they were queued are not drawn, with one warning that
/// counts them ("video_present: 3 rectangles not drawn: their texture was freed after they were
/// queued"). With no window open: warned, nothing done.
void video_present();
/// Statistics of the latest video_present. The per-layer arrays exist from video_init_ex to
/// video_close and are null with no window open.
const VideoStats* video_stats();

// ---- Watching the draw calls ------------------------------------------------------------------
/// @}
/// @addtogroup system_sdl
/// ### Watching the draw calls
/// For tests and tools that need the exact calls rather than the picture (sub-pixel positions,
/// source rectangles, rotations, layers, order). The hook sees every video_draw_rect,
/// video_draw_rect_rotated and video_draw_line call with its arguments as passed, before the
/// call is queued; unset it costs one branch per call. It stays set across windows.
///
/// @code
/// void keep(const VideoDrawCall* call, void* user) {
///   static_cast<std::vector<VideoDrawCall>*>(user)->push_back(*call);
/// }
/// video_set_draw_hook(keep, &calls);   // ... draw ...
/// video_set_draw_hook(nullptr, nullptr);
/// @endcode
/// @{

/// Which kind of draw call a VideoDrawCall records.
enum VideoDrawKind : uint32_t {
  VIDEO_DRAW_RECT,  ///< video_draw_rect or video_draw_rect_rotated
  VIDEO_DRAW_LINE   ///< video_draw_line
};

/// One draw call as the hook sees it; the fields marked RECT or LINE are set for that kind only
/// and are 0 for the other.
struct VideoDrawCall {
  VideoDrawKind kind;  ///< which call was made
  uint32_t layer;      ///< the layer passed
  TexHandle tex;    ///< RECT
  bool has_source;  ///< RECT: false for a null source (the whole texture)
  RectF source;     ///< RECT: texture pixels as passed; all 0 without a source
  RectF dest;       ///< RECT: as passed (right and bottom 0: the source's own size)
  float rotation;   ///< RECT: radians; 0 from video_draw_rect
  Vector2 start;    ///< LINE
  Vector2 end;      ///< LINE
  Color color;      ///< RECT: the tint; LINE: the colour
};

/// Called with each draw call (valid during the call only) and the pointer given to
/// video_set_draw_hook.
using VideoDrawHook = void (*)(const VideoDrawCall* call, void* user);

/// Calls `hook` with `user` for every draw call from now on; a null hook stops that.
void video_set_draw_hook(VideoDrawHook hook, void* user);

// ---- Reading the frame back -------------------------------------------------------------------
/// @}
/// @addtogroup system_sdl
/// ### Reading the frame back
/// For screenshots: the picture the latest video_present put in the window, as it is on screen.
///
/// @code
/// uint32_t w, h;
/// video_frame_size(&w, &h);
/// std::vector<uint8_t> rgba(4 * w * h);
/// video_read_frame(rgba.data());   // rgba[4 * (y * w + x)] is the red of window pixel (x, y)
/// @endcode
/// @{

/// Size of the frame in window pixels (not virtual units); 0 x 0 with no window open. A null
/// pointer: warned, nothing written.
void video_frame_size(uint32_t* width, uint32_t* height);
/// Copies the frame into `rgba`: width * height pixels of 4 bytes (red, green, blue, alpha),
/// rows top to bottom. Does nothing with no window open; a null `rgba` is warned about.
void video_read_frame(uint8_t* rgba);

// ---- Texture pool -----------------------------------------------------------------------------

/// Textures loaded or created at once; also the fresh loads and creations allowed from
/// video_init_ex on, freed or not ("Texture pool overflow").
constexpr uint32_t TEX_POOL_SIZE = 64;
/// The most pixels (width times height) an image may have to be decoded: 8192 x 8192, 256 MB of
/// RGBA. A few hundred kilobytes of PNG can claim gigabytes of pixels, so the size is taken from
/// the file's header and a larger image is refused before anything is decoded. Every
/// power-of-two texture of up to this many pixels loads, if the GL takes its sides.
constexpr uint64_t TEX_MAX_PIXELS = 8192ull * 8192ull;
/// The longest side, in pixels, an image may have to be decoded while no window is open; with
/// one, the GL's maximum texture size where that is lower.
constexpr uint32_t TEX_MAX_SIDE = 16384;

/// Loads an image (anything stb_image decodes; power-of-two sizes only) or shares the texture
/// already loaded from the same path string. The size is judged from the file's header before
/// decoding, in this order: "Texture dimensions is not power of 2", then a side beyond the GL's
/// maximum texture size or more than TEX_MAX_PIXELS pixels ("Unable to decode image %s: %s" with
/// tex_decode's reason). All fatal, as are a null path ("tex_load: null path") and a load with no
/// window open ("tex_load: no window is open (call video_init_ex first)").
TexHandle tex_load(const char* path);
/// Drops one reference; the last one destroys the texture and frees the slot. Here, in
/// tex_size, tex_update, tex_set_filter and in the draw calls a handle out of range or of a free
/// slot logs "tex_free: invalid texture handle %u" (with the call's own name) and does nothing
/// (the size reads 0 x 0); TEX_WHITE is the window's and is not freed ("tex_free: texture 255
/// belongs to the window: not freed"). Freeing the last reference while rectangles of the texture
/// wait for video_present drops them: that present leaves them out and says so, and no load takes
/// the slot before it. A handle names its slot, not one load: once a later load has taken the slot
/// again, an old copy of the handle names the new texture, and the pool cannot tell them apart.
void tex_free(TexHandle handle);
/// Pixel size of a loaded texture. A null pointer: warned, nothing written.
void tex_size(TexHandle handle, uint32_t* width, uint32_t* height);

/// Makes a texture of `width` x `height` pixels from `rgba`: 4 bytes a pixel (red, green, blue,
/// alpha), rows top to bottom, no gaps between rows. The pixels are copied; `rgba` may go as soon
/// as the call returns. Null makes every pixel transparent black. The texture takes a slot and
/// counts as a fresh load, as with tex_load, and is released with tex_free; it is never shared,
/// whatever its name. `name` (may be null) only names it in the log: "Creating texture %s from
/// memory, %u x %u pixels", "(unnamed)" for a null name. Fatal, as tex_load's failures are, in
/// this order: "Texture pool overflow", then "Texture dimensions is not power of 2" (a side of 0
/// included), then "Unable to create texture %s: image of %u x %u pixels is too large (at most
/// %u a side and %llu in all)" (the GL's maximum texture size, TEX_MAX_PIXELS); so is a call with
/// no window open ("tex_create: no window is open (call video_init_ex first)").
///
/// @code
/// uint8_t checker[8 * 8 * 4];
/// for (int i = 0; i < 64; ++i) {
///   const uint8_t v = ((i % 8 + i / 8) % 2) ? 255 : 40;
///   checker[4 * i] = checker[4 * i + 1] = checker[4 * i + 2] = v;
///   checker[4 * i + 3] = 255;
/// }
/// TexHandle board = tex_create(8, 8, checker, "checker");
/// tex_set_filter(board, TEX_FILTER_NEAREST);   // stretched, each pixel stays a hard square
/// @endcode
TexHandle tex_create(uint32_t width, uint32_t height, const uint8_t* rgba, const char* name);
/// Replaces every pixel of a texture made by tex_create with `rgba`, laid out as there (null:
/// transparent black); its size and filter stay. Drawn from the next video_present on, rectangles
/// queued before the call included. A texture loaded from a file is left as it is, as others may
/// share it by its path ("tex_update: texture %u was not made by
/// tex_create: not updated"), and so is
/// TEX_WHITE.
///
/// @code
/// uint8_t fire[32 * 32 * 4];
/// TexHandle flames = tex_create(32, 32, nullptr, "flames");   // transparent until the first frame
/// while (system_update()) {
///   step_fire(fire);                     // the program's own simulation writes the pixels
///   tex_update(flames, fire);
///   const RectF where = rectf(0, 0, 128, 128);
///   video_draw_rect(flames, 1, nullptr, &where, 0xFFFFFFFF);
///   video_present();
/// }
/// tex_free(flames);
/// @endcode
void tex_update(TexHandle handle, const uint8_t* rgba);

/// How a texture is sampled where it is drawn larger or smaller than its pixels.
enum TexFilter : uint32_t {
  TEX_FILTER_LINEAR = 0,   ///< the four nearest texels blended: smooth (every texture's default)
  TEX_FILTER_NEAREST = 1,  ///< the nearest texel: hard-edged pixels, for pixel art
};
/// Sets how the texture is sampled, from the next video_present on. A texture loaded from a file
/// is shared by its path: the filter holds for every holder of it. Another value than the two
/// above logs "tex_set_filter: invalid texture filter %u" and changes nothing.
///
/// @code
/// TexHandle hero = tex_load("assets/hero16.png");
/// tex_set_filter(hero, TEX_FILTER_NEAREST);
/// RectF big = rectf(100, 100, 164, 164);   // 16 x 16 pixels shown four times as large
/// video_draw_rect(hero, 2, nullptr, &big, 0xFFFFFFFF);
/// @endcode
void tex_set_filter(TexHandle handle, TexFilter filter);
/// Decodes an image file held in memory into RGBA pixels, 4 bytes each, rows top to bottom; any
/// size within the limits, power of two or not. Null when it cannot be decoded, with the reason
/// in `why` (may be null). An image whose header gives more than TEX_MAX_SIDE pixels a side (or
/// the GL's maximum texture size, once a window is open) or more than TEX_MAX_PIXELS in all is
/// refused before decoding (REFUSAL_TOO_LARGE), with a reason that gives its size and the
/// limits. Palette indices past a PNG's palette come out opaque black; arithmetic-coded JPEGs and
/// 16-bit PNM are refused as not supported. A Radiance HDR image is mapped to 8 bits a channel
/// (gamma 2.2, 1.0 as full white); one with a run-length count of zero or cut short is refused
/// as malformed. Never fatal; needs no window.
/// tex_load's "Unable to decode image %s: %s" carries this reason.
uint8_t* tex_decode(const uint8_t* bytes, size_t size, int* width, int* height, Refusal* why);
/// Releases pixels from tex_decode; null is ignored.
void tex_decode_free(uint8_t* pixels);
/// The size rule tex_load applies to the size in the file's header before decoding (and to the
/// decoded size, for a header it cannot measure): true when both sides are powers of two (1, 2,
/// 4, ...), else false with REFUSAL_UNSUPPORTED and the size in `why` (may be null). tex_load's
/// "Texture dimensions is not power of 2" is this refusal. Never fatal; needs no window.
bool tex_size_check(int width, int height, Refusal* why);

// ---- Keyboard and mouse -----------------------------------------------------------------------
/// @}
/// @addtogroup system_sdl
/// ### Keyboard and mouse
/// _pressed: held now; _down / _up: changed since the previous system_update.
/// @{

/// The eight bound keys, each tied to one key of the keyboard. A library that defines KEY_UP and
/// the like as macros (curses does) must be included after this header, and the program then
/// spells these keys by their values, as a namespace cannot guard a name from a macro.
enum Key : uint32_t {
  KEY_UP = 0,     ///< Up arrow
  KEY_DOWN = 1,   ///< Down arrow
  KEY_LEFT = 2,   ///< Left arrow
  KEY_RIGHT = 3,  ///< Right arrow
  KEY_A = 4,      ///< z
  KEY_B = 5,      ///< x
  KEY_PAUSE = 6,  ///< p
  KEY_QUIT = 7,   ///< Escape
};
/// The number of bound keys: every Key is below it.
constexpr uint32_t KEY_COUNT = 8;

/// Mouse buttons; every button but the first three shares MBTN_OTHER.
enum MouseButton : uint32_t {
  MBTN_LEFT = 0,    ///< the left button
  MBTN_RIGHT = 1,   ///< the right button
  MBTN_MIDDLE = 2,  ///< the middle button
  MBTN_OTHER = 3,   ///< wheel steps and extra buttons
};
/// The number of mouse buttons told apart: every MouseButton is below it.
constexpr uint32_t MBTN_COUNT = 4;

/// The key is held now. A value of KEY_COUNT or more reads as not held, here and below.
bool key_pressed(Key key);
/// The key went down since the previous system_update: true for one frame.
bool key_down(Key key);
/// The key went up since the previous system_update: true for one frame.
bool key_up(Key key);
/// The key that types `c` is held. A character is its own key code: 'q' is the Q key, '1' the
/// 1 key; upper-case letters have no key of their own and never read as held.
bool char_pressed(char c);
/// The key that types `c` went down since the previous system_update.
bool char_down(char c);
/// The key that types `c` went up since the previous system_update.
bool char_up(char c);
/// The button is held now. A value of MBTN_COUNT or more reads as not held, here and below.
bool mouse_pressed(MouseButton button);
/// The button went down since the previous system_update. A press and release between two
/// updates (a wheel step, usually) leaves no trace.
bool mouse_down(MouseButton button);
/// The button went up since the previous system_update.
bool mouse_up(MouseButton button);
/// Pointer position in virtual units (window pixels times the size factors, truncated). A null
/// pointer: warned, nothing written.
void mouse_pos(uint32_t* x, uint32_t* y);

// ===== Sound ===================================================================================
/// @}
/// @addtogroup system_sdl
/// ## Sound
/// Sound effects and streamed music through OpenAL. Eight sources are shared by all sounds; up to
/// 64 sounds live in a pool addressed by handles. A sample is a whole WAV file in one buffer,
/// played fire-and-forget; a stream is an Ogg Vorbis file decoded piece by piece into two buffers
/// that take turns, looping for ever and keeping its source once played.
///
/// @code
/// sound_init();
/// SoundHandle beat = sound_load_sample("zarnel_assets/beat.wav");
/// SoundHandle music = sound_load_stream("zarnel_assets/Feather Waltz.ogg");
/// sound_play(music);
/// while (running) { sound_update(); ... if (ate) sound_play(beat); }
/// sound_free(beat); sound_free(music); sound_close();
/// @endcode
///
/// Ownership: the pool owns every loaded sound until sound_free; free them all before
/// sound_close (which releases the rest, with a warning). At most 64 loads are allowed between
/// sound_init and the end of the process, even if sounds are freed in between. Failure: audio
/// set-up, a full pool, unreadable files and OpenAL errors are fatal (logged, process ends), and
/// so is a load before sound_init. With no free source, sound_play logs "Skipping sound" and
/// drops the request; a handle out of range or of a free record is ignored with the warning
/// "sound_play: invalid sound handle %u" (with the call's own name), and so is a call before
/// sound_init ("... the sound engine is not started (call sound_init first)").
/// @{

/// Index of a sound pool record, 0 to 63.
using SoundHandle = uint32_t;
/// An open Ogg Vorbis file and the decoder's place in it, for the Ogg functions below; only
/// those functions look inside.
struct SoundOgg;
/// The WAV reader's record (<quarn/wav.h>), for sound_sample_check.
struct WavData;

/// OpenAL sources shared by all sounds: what can play at once, a playing stream holding one.
constexpr uint32_t SOUND_MAX_SOURCES = 8;
/// Sounds loaded at once: the pool's records.
constexpr uint32_t SOUND_MAX_SOUNDS = 64;
/// Loads allowed from sound_init on, even if sounds are freed in between ("Sound pool
/// overflow").
constexpr uint32_t SOUND_MAX_LOADS = 64;

/// Recomputed by every sound_update.
struct SoundStats {
  uint32_t samples;          ///< loaded samples
  uint32_t streams;          ///< loaded streams
  uint32_t playing_samples;  ///< playing sources whose buffer is a loaded sample's
  uint32_t playing_streams;  ///< loaded streams that hold a source
};

/// Opens the default audio device, makes its context current and creates the eight sources.
/// Called again before sound_close: warned, nothing done.
void sound_init();
/// Releases the sources, the context and the device; sounds still loaded are released with them,
/// with one warning that counts them. Before sound_init: warned, nothing done.
void sound_close();

/// Loads a WAV file (8 or 16 bits, mono or stereo) into one buffer. A rate OpenAL cannot take (0
/// or 2^31 and up), data that is not a whole number of frames, or an upload OpenAL refuses is a
/// fatal error naming the file.
SoundHandle sound_load_sample(const char* path);
/// The checks sound_load_sample makes on a parsed WAV before uploading it, without OpenAL and
/// without its fatal policy: true when the samples can be played, else false with the reason
/// in `why` (may be null), tried in this order: REFUSAL_CHANNELS (value: the count) for other
/// than 1 or 2 channels, REFUSAL_UNSUPPORTED for other than 8 or 16 bits per sample,
/// REFUSAL_SAMPLE_RATE (value: the rate) for a rate OpenAL cannot take (0 or 2^31 and up),
/// REFUSAL_MALFORMED for data that is not a whole number of frames, REFUSAL_TOO_LARGE for data
/// of 2^31 bytes or more. sound_load_sample's fatal lines are these refusals.
bool sound_sample_check(const WavData* wav, Refusal* why);
/// Opens an Ogg Vorbis file and decodes its first two buffers. A chained file (streams one after
/// another, as `cat a.ogg b.ogg` makes it) plays its links in order, then starts again with the
/// first; the refill that moves to a later link opens that link's decoder. Anything
/// sound_ogg_open_file refuses is fatal, the error line naming the file and the reason; so is a
/// refused upload. A damaged page that is skipped (see sound_ogg_open_file) is logged once, as
/// the warning "Skipping damaged page 17 (byte 40213) of <path>: its checksum fails".
SoundHandle sound_load_stream(const char* path);
/// Starts a sample on the lowest free source, or a stream on a source it then keeps. A stream
/// that already holds its source is left playing, or restarted if it has stopped.
void sound_play(SoundHandle handle);
/// Refills the processed buffers of playing streams and restarts a stream that ran dry; call
/// once per frame. Before sound_init: warned, nothing done.
void sound_update();
/// Stops what the sound plays and releases its record for the next load.
void sound_free(SoundHandle handle);

// ---- Opening Ogg Vorbis -----------------------------------------------------------------------
/// The checks of sound_load_stream without its fatal policy: an open mono or stereo file at a
/// rate OpenAL takes (1 to 2^31 - 1), or null with the reason in `why` (may be null;
/// REFUSAL_CHANNELS and REFUSAL_SAMPLE_RATE carry the first link's count or rate).
/// Every page is read at open and its checksum verified. A damaged page (its checksum fails) is
/// skipped, a short hole in the sound: the decoder never sees it, nor the packets it would have
/// completed or the rest of a packet it began, and the pages are listed by sound_ogg_damage. The
/// file is refused when the damage cannot be played around (REFUSAL_MALFORMED, pages and links
/// counted from 1, bytes from 0): a damaged first page or page of a link's headers ("page 2
/// (byte 58) fails its checksum"), a link with no whole audio packet left ("no audio left after
/// skipping its damaged pages", for a later link after "link 2 (byte 12240): "), or a page that
/// does not follow on from a damaged one (its length or its place in the streams was lost with
/// its checksum: refused as the damaged page). A later link of a chained file with another rate
/// or channel count is refused (REFUSAL_UNSUPPORTED). Bytes after the last whole page are
/// ignored when no page follows them (a cut-off last page, a tag).
/// `channels` is the file's channel count when it could be opened (also when refused), else 0.
/// Close with sound_ogg_close.
SoundOgg* sound_ogg_open_file(const char* path, int* channels, Refusal* why);
/// The same for a file in memory; the bytes must stay in place until sound_ogg_close.
SoundOgg* sound_ogg_open_memory(const uint8_t* bytes, size_t size, int* channels, Refusal* why);
/// Samples per second of an open file.
uint32_t sound_ogg_sample_rate(const SoundOgg* ogg);
/// A page of an open Ogg file that is skipped because its checksum fails.
struct SoundOggDamage {
  uint32_t page;  ///< counted from 1 over the whole file, chained links included
  uint32_t byte;  ///< where the page starts in the file
};
/// The pages skipped when `ogg` plays, in file order: *count of them (0 for an undamaged file).
/// They are skipped on every pass of the loop. The array belongs to `ogg` (until
/// sound_ogg_close). sound_load_stream logs each as a warning when it loads the file.
const SoundOggDamage* sound_ogg_damage(const SoundOgg* ogg, uint32_t* count);
/// Values (16-bit samples, channels interleaved) in one stream buffer.
constexpr uint32_t SOUND_STREAM_BUFFER_VALUES = 8192;
/// One refill of a stream: decodes the next piece into `buffer` (SOUND_STREAM_BUFFER_VALUES
/// values, channels interleaved). At the end of the file the rest is silence and the decoder
/// goes back to the start. Returns the frames decoded.
uint32_t sound_ogg_decode_piece(SoundOgg* ogg, int16_t* buffer);
/// Closes the file and releases the decoder; null is ignored.
void sound_ogg_close(SoundOgg* ogg);
/// Counters of the last sound_update; read only.
const SoundStats* sound_stats();

/// @}
}  // namespace quarn
