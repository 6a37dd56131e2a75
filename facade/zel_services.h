// zel services — the façade's bitmap fonts (Font, loaded by Video::loadFont), immediate-mode GUI
// (GUI) and files (Filesystem, IFile, OFile); Video::drawCenteredRect is defined with them.
//
//   zel::Font* font = video->loadFont("fonts/nova.bft", 1.0f);
//   font->draw("Hello", 3, zel::Vector2(10, 10), zel::Color::white, 1.0f);
//   zel::OFile* out = zel::Filesystem::create("save.bin");
//   out->writeUint32(42); delete out;
//   std::string notes = zel::Filesystem::readText("notes.txt");
//
// Ownership: Font, GUI, IFile and OFile objects come from the functions above as heap objects
// owned by the caller, used through their pointers and never copied; deleting one releases its
// engine handle (fonts before the Video object). A default-constructed IFile or OFile holds no
// file and deletes without touching the engine. Failure: nothing is checked here; a missing
// file, a short read or write and a full font pool end the process inside the engine.
// Filesystem::exists is the one way to ask about a file without that risk.
#pragma once

#include <cstdint>
#include <string>

#include <quarn/font.h>
#include <quarn/utils.h>
#include "zel.h"

namespace zel {

// ---- Fonts ------------------------------------------------------------------------------------

// One font of the engine's pool (four slots), released when deleted.
class Font {
 public:
  FontHandle handle;

  Font() : handle(0) {}
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Line height and text width at the font's own scale.
  float height() const;
  float width(const std::string& text) const;
  // The box of the text drawn centred on `center` at the font's scale times `scale`.
  RectF bbox(const std::string& text, const Vector2& center, float scale) const;
  // Draws the text with the top-left corner of its line at `topleft` (unlike bbox, which takes
  // the centre), at the font's scale times `scale`.
  void draw(const std::string& text, unsigned layer, const Vector2& topleft, const Color& color,
            float scale) const;
};

// ---- GUI --------------------------------------------------------------------------------------

// The immediate-mode GUI: call the widget functions every frame between Input::process and
// Video::present. A widget is known by its kind and position, so the state functions take the
// widget's own position. Deleting the object leaves the style's texture and font loaded.
class GUI {
 public:
  // Loads the default style from `path` + "gui.png" and `path` + "nova.bft" and starts the GUI
  // with it, forgetting every earlier widget.
  static GUI* init(const std::string& path);
  GUI() {}
  ~GUI();
  GUI(const GUI&) = delete;
  GUI& operator=(const GUI&) = delete;

  void label(const Vector2& pos, const std::string& text);
  // True on the frame in which the left button goes down over the button.
  bool button(const Vector2& pos, const std::string& text);
  // The switch's state after this frame (a click flips it).
  bool _switch(const Vector2& pos, const std::string& text);
  // The slider's value in [0, 1] after this frame.
  float slider(const Vector2& pos);

  bool getSwitchState(const Vector2& pos);
  float getSliderState(const Vector2& pos);
  void setSwitchState(const Vector2& pos, bool state);
  void setSliderState(const Vector2& pos, float state);
};

// ---- Files ------------------------------------------------------------------------------------
// Binary numbers are little-endian in the file.

// A file open for reading.
class IFile {
 public:
  FileHandle file;

  IFile() : file(nullptr) {}
  ~IFile();
  IFile(const IFile&) = delete;
  IFile& operator=(const IFile&) = delete;

  void read(void* buffer, unsigned size);
  float readFloat();
  uint32_t readUint32();
  uint16_t readUint16();
  uint8_t readByte();
  // Moves to a byte offset from the start of the file.
  void seek(unsigned offset);
  // The file's size in bytes; the read position stays where it was.
  uint32_t size();
};

// A file open for writing.
class OFile {
 public:
  FileHandle file;

  OFile() : file(nullptr) {}
  ~OFile();
  OFile(const OFile&) = delete;
  OFile& operator=(const OFile&) = delete;

  void write(const void* data, unsigned size);
  void writeFloat(float value);
  void writeUint32(uint32_t value);
  void writeUint16(uint16_t value);
  void writeByte(uint8_t value);
};

class Filesystem {
 public:
  // True if the path can be opened for reading; never fatal.
  static bool exists(const std::string& path);
  static IFile* open(const std::string& path);
  // Creates or truncates the file.
  static OFile* create(const std::string& path);
  // The file's text up to its first NUL byte, line ends as stored.
  static std::string readText(const std::string& path);
  // Writes the text as a text file (created or truncated).
  static void writeText(const std::string& path, const std::string& text);
};

}  // namespace zel
