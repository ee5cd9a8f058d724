// The canvas over a device context: each brush and pen of ours reaches GDI as the one it names, and the
// text and background settings as GDI's own values.
#include "win32/canvas_win32.h"

#include <windows.h>

#include "check.h"

namespace {

// A 32 by 32 bitmap in a memory device context, white to start with.
struct Bitmap {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ kept = nullptr;
    Bitmap() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 32;
        info.bmiHeader.biHeight = 32;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        kept = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, 32, 32, WHITENESS);
    }
    ~Bitmap() {
        SelectObject(dc, kept);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// Brushes of colours unlike each other, so that a brush mixed up with another shows.
struct TestBrushes {
    BrushSet set{CreateSolidBrush(RGB(200, 0, 0)), CreateSolidBrush(RGB(0, 200, 0)),
                 CreateSolidBrush(RGB(200, 200, 0)), CreateSolidBrush(RGB(200, 100, 200))};
    ~TestBrushes() {
        for (HBRUSH brush : {set.red, set.green, set.yellow, set.panel}) DeleteObject(brush);
    }
};

}  // namespace

SHELL_TEST(Win32Canvas, EachBrushFillsWithItsOwnColour) {
    struct Case {
        const char* name;
        Brush brush;
        COLORREF colour;
    };
    const Case kCases[] = {
        {"red", Brush::Red, RGB(200, 0, 0)},
        {"green", Brush::Green, RGB(0, 200, 0)},
        {"yellow", Brush::Yellow, RGB(200, 200, 0)},
        {"panel", Brush::Panel, RGB(200, 100, 200)},
        {"stock black", Brush::StockBlack, RGB(0, 0, 0)},
    };
    TestBrushes brushes;
    for (const Case& c : kCases) {
        Bitmap bitmap;
        Win32Canvas canvas(bitmap.dc, brushes.set);
        const SavedBrush kept = canvas.selectBrush(c.brush);
        canvas.selectPen(Pen::Null);
        canvas.rectangle(0, 0, 20, 20);
        CHECK_EQ_IN(c.name, GetPixel(bitmap.dc, 10, 10), c.colour);
        canvas.restoreBrush(kept);
        CHECK_EQ_IN(c.name, GetCurrentObject(bitmap.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    }
}

SHELL_TEST(Win32Canvas, TheNullPenLeavesNoOutlineAndTheBlackPenDrawsOne) {
    TestBrushes brushes;
    Bitmap bitmap;
    Win32Canvas canvas(bitmap.dc, brushes.set);
    canvas.selectBrush(Brush::Green);
    canvas.selectPen(Pen::Black);
    canvas.rectangle(0, 0, 10, 10);
    canvas.selectPen(Pen::Null);
    canvas.rectangle(12, 0, 22, 10);
    CHECK_EQ(GetPixel(bitmap.dc, 0, 5), RGB(0, 0, 0));
    CHECK_EQ(GetPixel(bitmap.dc, 12, 5), RGB(0, 200, 0));
}

SHELL_TEST(Win32Canvas, TextAndBackgroundSettingsAreGdisOwn) {
    TestBrushes brushes;
    Bitmap bitmap;
    Win32Canvas canvas(bitmap.dc, brushes.set);
    canvas.setTextAlign(kAlignCenterBaseline);
    CHECK_EQ(GetTextAlign(bitmap.dc), UINT(TA_CENTER | TA_BASELINE));
    canvas.setTextAlign(kAlignLeftBaseline);
    CHECK_EQ(GetTextAlign(bitmap.dc), UINT(TA_LEFT | TA_BASELINE));
    canvas.setBkMode(BackgroundMode::Transparent);
    CHECK_EQ(GetBkMode(bitmap.dc), TRANSPARENT);
    canvas.setBkMode(BackgroundMode::Opaque);
    CHECK_EQ(GetBkMode(bitmap.dc), OPAQUE);
    canvas.setBkColor(rgbColour(255, 128, 0));
    CHECK_EQ(GetBkColor(bitmap.dc), RGB(255, 128, 0));
}
