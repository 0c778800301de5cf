/*
 * Copies what a window shows on screen into a 24-bit BMP file. The window is repainted first, its
 * rectangle is copied from the screen into a memory bitmap, the pixels are read back as 24-bit
 * rows, and the file header, info header and pixels are written in that order. Anything covering
 * the window on screen is copied with it. Returns false when the window has no size or the file
 * could not be written.
 */
#pragma once

// Saves what a window shows on the screen as a 24-bit BMP file.

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace brevano::test {

inline bool save_window_picture(HWND window, const std::string& path) {
    // Forces the window and all its children to paint now, so the screen holds their current state
    // before it is copied.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r;
    if (!GetWindowRect(window, &r)) return false;
    int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, picture);
    // The copy is taken from the screen at the window's place, not from the window itself.
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    // The bitmap is taken out of the memory DC before GetDIBits reads it, since the bitmap is not
    // to be selected into a DC while its bits are read.
    SelectObject(memory, old);

    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width;
    // A positive height asks for rows from the bottom up, the order a BMP file stores them in.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    // Each row is padded to a multiple of 4 bytes: a width of 10 gives 30 bytes, and (30 + 3) & ~3
    // is 32.
    int row = (width * 3 + 3) & ~3;
    std::vector<char> pixels(static_cast<std::size_t>(row) * static_cast<std::size_t>(height));
    GetDIBits(memory, picture, 0, static_cast<UINT>(height), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER file{};
    file.bfType = 0x4d42;
    // The pixels start right after the two headers, 14 + 40 = 54 bytes into the file.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    // True only if the file opened and every write succeeded.
    return static_cast<bool>(out);
}

}  // namespace brevano::test
