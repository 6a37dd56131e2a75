/// @defgroup utils utils
/// @brief The engine's core utilities: logging, byte order, files and paths, geometry,
/// colour, random numbers, compression, hashing and launch parameters.
///
/// @code
/// log_init("zarnel.log", LOG_LEVEL_INFO);
/// LOG_INFO("Loaded %u sprites", count);
/// char* text = txtfile_read("notes.txt");   // tracked copy: release with mem_free
/// LOG_ERROR("Unable to open file %s", path); // logs, closes the log, ends the process
/// @endcode
///
/// Ownership: strings and buffers handed out are tracked allocations (<quarn/memory.h>) owned by
/// the caller. Failure: a fatal error is logged at the error level, shown to the fatal hook if
/// the program set one, the shutdown steps of the started units run, the log is closed and the
/// process ends with exit status 1; nothing here returns an error code for such cases.
/// @{
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

/// @}

/// Every name of the engine's headers (functions, types, constants, enumerators) lives in this
/// namespace, so that a program's own `Color`, `Vector2`, `clamp` or `lerp` never meets one of
/// them; only quarn_main, which the program defines, is global. Spell the names quarn::vec2,
/// quarn::KEY_UP, ... or opt in with `using namespace quarn;`. With both `using namespace std;`
/// and `using namespace quarn;` in force, an unqualified call that both namespaces can take
/// goes to the engine's non-template function: clamp(lo, hi, v) below takes its bounds first,
/// std::clamp(v, lo, hi) last, so qualify clamp and lerp in such a program.
namespace quarn {

/// @addtogroup utils
/// @{

// ---- Logging ----------------------------------------------------------------------------------

/// The level of a log line, written as its name before the message; a value without a name
/// below is written as "???".
using LogLevel = uint32_t;
/// "ERROR": the line also goes to standard error; LOG_ERROR then ends the process.
constexpr LogLevel LOG_LEVEL_ERROR = 0;
/// "WARNING": something went wrong and was passed over (an invalid handle, say).
constexpr LogLevel LOG_LEVEL_WARNING = 1;
/// "INFO": progress ("Loading texture from file ..."); the level log_init is usually given.
constexpr LogLevel LOG_LEVEL_INFO = 2;

/// Opens (creates or truncates) the log and writes "Log initialized". False if it cannot be
/// opened, which is also said once on standard error; `level` is kept but holds nothing back.
bool log_init(const char* path, LogLevel level);
/// Writes "Log closed" and closes the log.
void log_close();
/// Formats one message and writes "LEVEL: message" as one line, flushed to the file at once.
/// Error-level lines also go to standard error. Messages sent while no log is open are dropped;
/// a log that cannot be written is said once on standard error and then dropped as well.
void log_send(LogLevel level, const char* format, va_list args);

/// Writes an "INFO" line: `format` and its arguments as printf formats them, cut to 511
/// characters.
void LOG_INFO(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Writes a "WARNING" line, formatted as LOG_INFO formats it.
void LOG_WARNING(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Fatal: writes the error line, then ends the process as log_fatal_exit does.
[[noreturn]] void LOG_ERROR(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The fatal end, for an error line already sent (LOG_ERROR and the façade's error call come
/// here): calls the fatal hook once with the text of the latest error line, runs the shutdown
/// steps, writes "Log closed", closes the log and exits with status 1. It runs once: a fatal
/// error raised while it runs (inside the hook or a shutdown step) is logged, and the end then
/// goes on from where it was; one raised during the exit itself ends the process at once, with
/// status 1 as well.
[[noreturn]] void log_fatal_exit();

/// What a program is shown of a fatal error before the process ends. `message` is the text of
/// the error line without its level ("Unable to open file a.png"; empty if no error line was
/// sent), valid during the call; `user` is the pointer given to log_set_fatal_hook. The hook
/// runs once, before the shutdown steps, while the log is still open. It may show the message
/// (a dialog, a web page) and should then return: the end goes on when it does and cannot be
/// cancelled (an exception thrown by the hook is dropped). It must not leave by longjmp.
using LogFatalHook = void (*)(const char* message, void* user);
/// Sets the fatal hook; null removes it. Without a hook a fatal error ends the same way, unseen.
void log_set_fatal_hook(LogFatalHook hook, void* user);

/// Steps the fatal end runs to release what a unit holds while it is started (the window, the
/// audio device), so that a fatal error leaves the screen, the terminal and the devices as they
/// were. A unit adds its step when it starts and removes it when it closes normally; an
/// ordinary exit runs none of them.
using LogShutdownStep = void (*)(void* user);
/// The most steps registered at once.
constexpr uint32_t LOG_MAX_SHUTDOWN_STEPS = 8;
/// Registers a step; the fatal end runs the registered steps once each, the latest registered
/// first (the reverse of start-up). Registering the same step and user again keeps one entry.
/// Only the process that registered a step runs it (a forked child does not). Fatal: "Too many
/// shutdown steps" beyond LOG_MAX_SHUTDOWN_STEPS.
void log_add_shutdown_step(LogShutdownStep step, void* user);
/// Removes a registered step (the same step and user); one not registered is ignored.
void log_remove_shutdown_step(LogShutdownStep step, void* user);

// ---- Geometry types ---------------------------------------------------------------------------

/// A point or a direction in the plane, in virtual units when it places something on the
/// screen. Passed and returned by value.
struct Vector2 {
  /// @var x
  /// Horizontal coordinate, growing to the right.
  /// @var y
  /// Vertical coordinate, growing downwards on the screen.
  float x, y;
};

/// A rectangle by its edges: left/top is the corner with the smaller coordinates, its width is
/// right - left and its height bottom - top. Nothing enforces right >= left or bottom >= top.
/// Built and returned by value; the queries take it by pointer.
struct RectF {
  /// @var left
  /// The smaller x: the left edge on the screen.
  /// @var top
  /// The smaller y: the top edge on the screen.
  /// @var right
  /// The larger x: the right edge.
  /// @var bottom
  /// The larger y: the bottom edge.
  float left, top, right, bottom;
};

/// The straight line between two end points.
struct Segment {
  /// @var p1
  /// Where the segment starts.
  /// @var p2
  /// Where it ends.
  Vector2 p1, p2;
};

/// The vector (x, y).
Vector2 vec2(float x, float y);
/// a + b, field by field.
Vector2 vec2_add(Vector2 a, Vector2 b);
/// a - b, field by field.
Vector2 vec2_sub(Vector2 a, Vector2 b);
/// Both fields multiplied by s.
Vector2 vec2_scale(Vector2 v, float s);
/// The dot product a.x * b.x + a.y * b.y.
float vec2_dot(Vector2 a, Vector2 b);
/// The squared length, v.x * v.x + v.y * v.y: for comparing lengths without a square root.
float vec2_length_sq(Vector2 v);
/// The length (Euclidean norm).
float vec2_length(Vector2 v);
/// v scaled to length 1 (both fields multiplied by the reciprocal of its length). Degenerate
/// input follows float arithmetic: a zero vector gives NaN fields.
Vector2 vec2_normalize(Vector2 v);
/// Rotates by `angle` radians; positive turns clockwise on a y-down screen.
Vector2 vec2_rotate(Vector2 v, float angle);
/// Angle of v measured from the +y axis towards +x: (0, 1) is 0, (1, 0) is pi/2.
float vec2_dir(Vector2 v);
/// vec2_dir(a) - vec2_dir(b), not wrapped.
float vec2_angle(Vector2 a, Vector2 b);

/// The rectangle (0, 0, 0, 0).
RectF rectf_null();
/// The rectangle with these edges, taken as given.
RectF rectf(float left, float top, float right, float bottom);
/// right - left; negative when the edges are swapped.
float rectf_width(const RectF* r);
/// bottom - top; negative when the edges are swapped.
float rectf_height(const RectF* r);
/// All four edges inclusive; a NaN coordinate is outside.
bool rectf_contains_point(const RectF* r, const Vector2* p);
/// True when the circle reaches the rectangle's outline or a corner; a circle wholly inside
/// that touches no edge does not collide.
bool rectf_circle_collision(const RectF* r, const Vector2* center, float radius);

/// The segment from p1 to p2.
Segment segment(Vector2 p1, Vector2 p2);
/// The distance between the two end points.
float segment_length(Segment s);
/// Crossing point of two segments (0.001 tolerance); parallel or collinear segments give false
/// and leave `out` alone. `out` may be null.
bool segment_intersect(Segment s1, Segment s2, Vector2* out);
/// Signed distance from p to the segment: negative on the side where (p - p1) x (p2 - p1) >= 0
/// (for (0,0)-(10,0), (5,3) is -3 and (5,-3) is +3).
float segment_point_dist(Segment s, Vector2 p);

// ---- Scalar helpers ---------------------------------------------------------------------------

/// pi in single precision (3.1415927f): angles are radians throughout the engine.
constexpr float GEOM_PI = 3.14159265f;

/// a + (b - a) * t: a at t = 0, b at t = 1; t is not clamped.
float lerp(float a, float b, float t);
/// Hermite blend a..b; t is not clamped.
float smoothstep(float a, float b, float t);
/// (val - min) / (max - min): the position of val in the range.
float normalize(float val, float min, float max);
/// Bounds first: val limited to [min, max]; NaN or min > max gives min. The order is the
/// opposite of std::clamp(v, lo, hi): a program that opens both namespaces and calls clamp on
/// three floats unqualified gets this one (a non-template wins over the template), so it writes
/// quarn::clamp or std::clamp.
float clamp(float min, float max, float val);
/// |a - b| < 0.00001.
bool feql(float a, float b);

// ---- Colour types -----------------------------------------------------------------------------

/// Packed colour 0xAABBGGRR: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
using Color = uint32_t;

/// Hue in turns (0 red, 1/3 green, 2/3 blue), saturation, value and alpha, all in [0, 1].
struct Hsva {
  /// @var h
  /// Hue in turns: 0 red, 1/6 yellow, 1/3 green, 1/2 cyan, 2/3 blue, 5/6 magenta, 1 red again.
  /// @var s
  /// Saturation: 0 for a grey, 1 for a pure hue.
  /// @var v
  /// Value: the brightest of the three channels.
  /// @var a
  /// Alpha: 1 opaque.
  float h, s, v, a;
};

/// The colour as hue, saturation, value and alpha (each channel's byte divided by 255). Black,
/// whatever its alpha, and the greys have hue 0 and saturation 0.
Hsva rgb_to_hsv(Color c);
/// Channels are truncated to bytes (only 1.0 gives 255). Hues are expected in [0, 1]; 1 up to
/// 7/6 wraps to red, a hue just below 0 or from 7/6 on yields 0x00FFFFFF. Saturation 0 ignores
/// the hue.
Color hsv_to_rgb(float h, float s, float v, float a);
/// Per-channel blend with weight t * 255 / 256; t <= 0 gives c1, t >= 1 gives c2 exactly.
Color color_lerp(Color c1, Color c2, float t);

// ---- Files ------------------------------------------------------------------------------------
/// @}
/// @addtogroup utils
/// ### Files
/// Binary files hold numbers little-endian. A file that cannot be opened and a short read or
/// write are fatal, so none of these returns an error.
/// @{

/// An open file: a buffered C stream from file_open or file_create, closed with file_close.
using FileHandle = FILE*;

/// Opens for binary reading; the path ends at its first newline.
/// Fatal: "Unable to open file %s".
FileHandle file_open(const char* path);
/// Creates or truncates for binary writing. Fatal: "Unable to open file %s for writing".
FileHandle file_create(const char* path);
/// Closes a file; for a file opened for writing, data that cannot be flushed is the fatal
/// "File writing error".
void file_close(FileHandle file);
/// True if the path, taken as it stands, can be opened for reading.
bool file_exists(const char* path);
/// Moves to an absolute byte offset from the start.
void file_seek(FileHandle file, uint32_t offset);
/// Size in bytes; the position is left where it was. 0 for a stream without a size (a pipe).
uint32_t file_size(FileHandle file);

/// Reads exactly `size` bytes. Fatal: "File reading error. Unexpected EOF?".
void file_read(FileHandle file, void* buffer, uint32_t size);
/// The whole file in a tracked block (release with mem_free), followed by one NUL byte that
/// `size` does not count, so text can be read in place. Fatal as file_open and file_read.
uint8_t* file_read_all(const char* path, uint32_t* size);
/// One byte. Fatal as file_read.
uint8_t file_read_byte(FileHandle file);
/// Two bytes, little-endian, in host order. Fatal as file_read.
uint16_t file_read_uint16(FileHandle file);
/// Four bytes, little-endian, in host order. Fatal as file_read.
uint32_t file_read_uint32(FileHandle file);
/// The bit pattern of a 32-bit IEEE-754 float, read as file_read_uint32 reads it.
float file_read_float(FileHandle file);

/// Writes exactly `size` bytes. Fatal: "File writing error".
void file_write(FileHandle file, const void* data, uint32_t size);
/// One byte. Fatal as file_write.
void file_write_byte(FileHandle file, uint8_t value);
/// Two bytes, little-endian. Fatal as file_write.
void file_write_uint16(FileHandle file, uint16_t value);
/// Four bytes, little-endian. Fatal as file_write.
void file_write_uint32(FileHandle file, uint32_t value);
/// The float's 32-bit IEEE-754 bit pattern, written as file_write_uint32 writes it (1.0 gives
/// the bytes 00 00 80 3F).
void file_write_float(FileHandle file, float value);

/// Whole file (read in binary mode) as a tracked NUL-terminated buffer.
char* txtfile_read(const char* path);
/// Creates or truncates a text file holding `text`. Fatal: "Unable to open file %s for writing",
/// or "File writing error" when not everything could be written.
void txtfile_write(const char* path, const char* text);

// ---- Strings and paths ------------------------------------------------------------------------
/// @}
/// @addtogroup utils
/// ### Strings and paths
/// Every string returned is a tracked allocation owned by the caller (release with mem_free).
/// Both "/" and `\` separate folders.
/// @{

/// A copy of `text`, its terminating NUL included.
char* strclone(const char* text);
/// The path a resource of that name is opened under (a copy of the name).
char* path_to_resource(const char* name);
/// Folder part including its separator ("a/b/c.txt" gives "a/b/", "c.txt" gives "./"); null for
/// an empty path, one ending in a separator, or ".".
char* path_get_folder(const char* path);
/// Replaces or adds the extension (`ext` without its dot, letters and digits only; empty removes
/// it). A dot that starts a name ("dir/.hidden") is not an extension. Null for an invalid
/// extension, an empty path, a path ending in a separator, or ".".
char* path_change_ext(const char* path, const char* ext);

// ---- Random numbers ---------------------------------------------------------------------------
/// @}
/// @addtogroup utils
/// ### Random numbers
/// Drawn from the standard library's rand(), so srand() and other users of rand() share the
/// sequence.
/// @{

/// Seeds the standard generator (srand).
void rand_init(uint32_t seed);
/// 32 bits from three rand() calls: 12 low bits of the first, 12 of the second, 8 of the third.
uint32_t rand_uint();
/// rand_uint() * 2^-32 rounded to float: [0, 1], the top values giving exactly 1.
float rand_float();
/// min + rand_float() * (max - min); may return max.
float rand_float_range(float min, float max);
/// Integer in [min, max) by plain modulo; rand_int(min, min) returns min.
int32_t rand_int(int32_t min, int32_t max);

// ---- Refusals ---------------------------------------------------------------------------------
/// @}
/// @addtogroup utils
/// ### Refusals
/// Every core that may refuse its input without ending the process (the image, WAV, Ogg and font
/// parsers, lz_decompress, gfx_downscale) says why through one record. The caller passes a
/// Refusal, or null when the null/false result is all it needs; on refusal the core fills it.
/// Loaders put `text` into their fatal line; `kind` and `value` let a caller act on the cause
/// without comparing texts.
///
/// @code
/// Refusal why{};
/// WavData* wav = wav_parse(bytes, size, &why);
/// if (!wav) printf("refused (%s): %s\n", refusal_kind_name(why.kind), why.text);
/// @endcode
/// @{

/// What a core found wrong with its input.
enum RefusalKind : uint32_t {
  REFUSAL_NONE = 0,     ///< nothing refused: the state of a fresh record
  REFUSAL_MALFORMED,    ///< damaged, cut short, or not the format it is read as
  REFUSAL_UNSUPPORTED,  ///< well formed, but an encoding or feature the engine does not handle
  REFUSAL_TOO_LARGE,    ///< beyond one of the engine's size limits
  REFUSAL_SAMPLE_RATE,  ///< a sound whose sample rate cannot be played; `value` is the rate
  REFUSAL_CHANNELS,     ///< a sound with more channels than the engine plays; `value` is the count
};

/// Room for a refusal's text, its terminating zero included; longer texts are cut.
constexpr size_t REFUSAL_TEXT_SIZE = 160;

/// Why a core refused its input.
struct Refusal {
  RefusalKind kind;              ///< REFUSAL_NONE until a core refuses
  uint32_t value;                ///< the number the kind speaks of (rate, channels), else 0
  char text[REFUSAL_TEXT_SIZE];  ///< one line without a newline, e.g. "Bad data id"
};

/// Fills `why`, when not null, with `kind`, a value of 0 and the formatted text. Returns false, so
/// a core can end with `return refusal_set(why, ...);`.
bool refusal_set(Refusal* why, RefusalKind kind, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
/// A short lower-case name of the kind, such as "malformed" or "too large".
const char* refusal_kind_name(RefusalKind kind);

// ---- Compression and hashing ------------------------------------------------------------------
/// @}
/// @addtogroup utils
/// ### Compression and hashing
/// Stream: uint32 length n (little-endian), then groups of one flag byte (bit k set: item k is a
/// match) and up to 8 items: a literal byte, or a 16-bit code with offset (bits 0-10) into the
/// 2048-byte window that ends at the current position and length - 3 (bits 11-15).
/// @{

/// Compresses `size` bytes into a new tracked buffer; its length goes to *out_size.
uint8_t* lz_compress(const uint8_t* data, uint32_t size, uint32_t* out_size);
/// Decompresses a stream of `size` bytes into a new tracked buffer of n bytes (*out_size = n).
/// Safe on any input: a malformed stream gives null with *out_size = 0, leaks nothing and says
/// why in `why` (may be null).
uint8_t* lz_decompress(const uint8_t* data, uint32_t size, uint32_t* out_size,
                       Refusal* why = nullptr);
/// MurmurHash2, 32-bit, blocks read little-endian.
uint32_t hash_murmur(const void* data, uint32_t size, uint32_t seed);

// ---- Launch parameters ------------------------------------------------------------------------
/// @}
/// @addtogroup utils
/// ### Launch parameters
/// The vector is kept, not copied: it must outlive its use (main's argv does).
/// @{

/// Keeps the command line, program name first, for the functions below; the engine's main()
/// calls it with its own before quarn_main.
void params_init(uint32_t argc, const char* const* argv);
/// Parameters after the program name; 0 before params_init.
uint32_t params_count();
/// Parameter `index` (0-based, program name excluded); index must be below params_count().
const char* params_get(uint32_t index);
/// Index of the first parameter equal to `name`, or -1; the program name is never matched.
int32_t params_find(const char* name);

// ---- Byte order -------------------------------------------------------------------------------
/// @}
/// @addtogroup utils
/// ### Byte order
/// Conversions between little-endian (every binary format of the engine) and host order.
/// @{

/// A 16-bit value converted between little-endian and host order: unchanged on a little-endian
/// host, its two bytes swapped on a big-endian one (0x1234 becomes 0x3412).
uint16_t endian_swap2(uint16_t value);
/// A 32-bit value converted as endian_swap2 converts: on a big-endian host 0x12345678 becomes
/// 0x78563412.
uint32_t endian_swap4(uint32_t value);

// ---- Reading from memory ----------------------------------------------------------------------
/// @}
/// @addtogroup utils
/// ### Reading from memory
/// The parsers' cores read files already in memory through a cursor. A read that would pass the
/// end reads nothing and returns false, so a core can reject a short input instead of ending the
/// process.
/// @{

/// A cursor over bytes in memory, which stay the caller's: set the three fields, offset 0 to
/// start at the beginning.
struct ByteReader {
  const uint8_t* bytes;  ///< the input
  size_t size;           ///< bytes in the input
  size_t offset;         ///< next byte to read
};

/// Copies the next `count` bytes to `out` and moves past them; false, with nothing read, when
/// fewer are left.
bool bytes_read(ByteReader* reader, void* out, size_t count);
/// A little-endian 16-bit number, converted to host order; false as bytes_read.
bool bytes_read_uint16(ByteReader* reader, uint16_t* out);
/// A little-endian 32-bit number, converted to host order; false as bytes_read.
bool bytes_read_uint32(ByteReader* reader, uint32_t* out);

/// @}
}  // namespace quarn
