// A top-level window of our own that hosts a plug-in's editor, plus the synthetic input and
// the screenshot that the `editor` command needs. X11 only; every member runs on the thread
// that created the window, which is also the thread that calls the editor's dispatcher.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace grizzlewick::host {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3, rows top to bottom
};

class EditorWindow {
public:
    // Connects to $DISPLAY; RunError if there is no display. Call before loading a plug-in
    // whose editor may touch X11 (the connection enables Xlib's thread support first).
    static std::unique_ptr<EditorWindow> connect();
    virtual ~EditorWindow() = default;

    // Creates the window with this client size and maps it, waiting until it is visible.
    virtual void create(int width, int height, const std::string& title) = 0;
    virtual void resize(int width, int height) = 0;
    virtual std::uintptr_t nativeHandle() const = 0;  // the X11 Window id for effEditOpen
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Handles our own window's pending events; true once the user asked to close it.
    virtual bool pump() = 0;

    // Synthetic input (XTest), in window coordinates. RunError if the server lacks XTest.
    virtual void requireSyntheticInput() = 0;
    virtual void movePointer(int x, int y) = 0;
    virtual void button(int button, bool down) = 0;
    enum class Modifier { Shift, Alt, Ctrl };
    virtual void modifier(Modifier which, bool down) = 0;

    // The window's pixels, the editor's child windows included.
    virtual RgbImage capture() = 0;
    virtual void destroy() = 0;
};

class OutputFile;

// Writes an 8-bit RGB PNG into `out` and commits it; RunError on failure.
void writePng(OutputFile& out, const RgbImage& image);

}  // namespace grizzlewick::host
