// The façade's text, GUI and file services: each call converts its arguments to engine values
// and makes one engine call (rarely two).
#include "facade/zel_services.h"

#include "engine/font.h"
#include "engine/gfx_utils.h"
#include "engine/gui.h"
#include "engine/memory.h"
#include "engine/utils.h"
#include "facade/zel.h"

namespace zel {

namespace {
::Vector2 _vec(const Vector2& v) { return vec2(v.x, v.y); }
}  // namespace

// ---- Centred drawing and fonts ----------------------------------------------------------------

void Video::drawCenteredRect(const Texture* texture, unsigned layer, const RectF& source,
                             const Vector2& center, float rotation, float scale,
                             const Color& tint) {
  ::RectF src = rectf(source.left, source.top, source.right, source.bottom);
  ::Vector2 c = _vec(center);
  // A null texture is allowed and is passed as handle 0. The source and centre are local copies
  // because the engine takes them by pointer in its own record types.
  gfx_draw_textured_rect(texture ? texture->handle : 0, layer, &src, &c, rotation, scale,
                         tint.value);
}

Font* Video::loadFont(const std::string& path, float scale) {
  // The load runs before the allocation, so a missing file or a full font pool, which end the
  // process in the engine, leave no Font without a handle.
  FontHandle handle = font_load_ex(path.c_str(), scale);
  Font* font = new Font();
  font->handle = handle;
  return font;
}

Font::~Font() { font_free(handle); }

float Font::height() const { return font_height(handle); }

// This is the width at the font's own scale. The scale given to draw is not included, so a caller
// laying out scaled text multiplies by it.
float Font::width(const std::string& text) const { return font_width(handle, text.c_str()); }

RectF Font::bbox(const std::string& text, const Vector2& center, float scale) const {
  ::RectF box = font_rect_ex(handle, text.c_str(), _vec(center), scale);
  return RectF(box.left, box.top, box.right, box.bottom);
}

void Font::draw(const std::string& text, unsigned layer, const Vector2& topleft, const Color& color,
                float scale) const {
  // The engine centres the text on a point; move from the top-left corner by half the box.
  float w = font_width(handle, text.c_str());
  // Both measures are at the font's own scale, so each is multiplied by scale before being halved.
  // For a width of 100, a height of 20, a scale of 2 and a top-left corner of (10, 10), the centre
  // is (10 + 100, 10 + 20) = (110, 30).
  float h = font_height(handle);
  ::Vector2 center = vec2(topleft.x + w * scale * 0.5f, topleft.y + h * scale * 0.5f);
  font_draw_ex(handle, text.c_str(), layer, center, scale, color.value);
}

// ---- GUI --------------------------------------------------------------------------------------

GUI* GUI::init(const std::string& path) {
  GuiDesc style = gui_default_style(path.c_str());
  // The widget table belongs to the engine and not to the returned object, which has no fields.
  // Calling init again therefore restarts the GUI for every GUI object still in use.
  gui_init(&style);
  return new GUI();
}

// gui_close takes no argument, so it ends the engine's one GUI whichever object is deleted.
GUI::~GUI() { gui_close(); }

void GUI::label(const Vector2& pos, const std::string& text) {
  ::Vector2 p = _vec(pos);
  gui_label(&p, text.c_str());
}

bool GUI::button(const Vector2& pos, const std::string& text) {
  ::Vector2 p = _vec(pos);
  // One call both handles the widget and reports on it, so skipping it in a frame also skips the
  // click test for that frame.
  return gui_button(&p, text.c_str());
}

bool GUI::_switch(const Vector2& pos, const std::string& text) {
  ::Vector2 p = _vec(pos);
  return gui_switch(&p, text.c_str());
}

float GUI::slider(const Vector2& pos) {
  ::Vector2 p = _vec(pos);
  return gui_slider(&p);
}

bool GUI::getSwitchState(const Vector2& pos) {
  ::Vector2 p = _vec(pos);
  // The position is what finds the widget, so pass the same one that is given to _switch.
  return gui_getstate_switch(&p);
}

float GUI::getSliderState(const Vector2& pos) {
  ::Vector2 p = _vec(pos);
  return gui_getstate_slider(&p);
}

void GUI::setSwitchState(const Vector2& pos, bool state) {
  ::Vector2 p = _vec(pos);
  gui_setstate_switch(&p, state);
}

void GUI::setSliderState(const Vector2& pos, float state) {
  ::Vector2 p = _vec(pos);
  // The value is handed on without clamping here; slider reports values in [0, 1], so callers
  // should stay in that range.
  gui_setstate_slider(&p, state);
}

// ---- Files ------------------------------------------------------------------------------------

// A default-constructed file holds nothing to close, and the engine expects an open one.
IFile::~IFile() {
  if (file) file_close(file);
}

// The buffer must have room for size bytes, as the engine is told no other limit.
void IFile::read(void* buffer, unsigned size) { file_read(file, buffer, size); }
float IFile::readFloat() { return file_read_float(file); }
uint32_t IFile::readUint32() { return file_read_uint32(file); }
// Takes two bytes, low byte first: 0x34 followed by 0x12 reads as 0x1234.
uint16_t IFile::readUint16() { return file_read_uint16(file); }
uint8_t IFile::readByte() { return file_read_byte(file); }
// The offset is absolute, so after seek(4) a readUint32 takes bytes 4 to 7 wherever the position
// was before.
void IFile::seek(unsigned offset) { file_seek(file, offset); }
uint32_t IFile::size() { return file_size(file); }

OFile::~OFile() {
  // This is the only place the class closes its file, so an OFile has to be deleted for the file
  // to be closed.
  if (file) file_close(file);
}

void OFile::write(const void* data, unsigned size) { file_write(file, data, size); }
void OFile::writeFloat(float value) { file_write_float(file, value); }
// Writes four bytes, low byte first, so 42 is stored as 2A 00 00 00. No type or length is stored
// with it, so a reader must make the matching calls in the same order.
void OFile::writeUint32(uint32_t value) { file_write_uint32(file, value); }
void OFile::writeUint16(uint16_t value) { file_write_uint16(file, value); }
void OFile::writeByte(uint8_t value) { file_write_byte(file, value); }

bool Filesystem::exists(const std::string& path) { return file_exists(path.c_str()); }

IFile* Filesystem::open(const std::string& path) {
  FileHandle file = file_open(path.c_str());
  IFile* in = new IFile();
  in->file = file;
  return in;
}

OFile* Filesystem::create(const std::string& path) {
  // Creating comes before allocating, as in open; an existing file at this path loses its contents
  // here.
  FileHandle file = file_create(path.c_str());
  OFile* out = new OFile();
  out->file = file;
  return out;
}

std::string Filesystem::readText(const std::string& path) {
  char* text = txtfile_read(path.c_str());
  std::string copy(text);  // up to the first NUL, like every engine text
  // The buffer comes from the engine's allocator and must return to it, after the copy is made.
  mem_free(text);
  return copy;
}

void Filesystem::writeText(const std::string& path, const std::string& text) {
  txtfile_write(path.c_str(), text.c_str());
}

}  // namespace zel
