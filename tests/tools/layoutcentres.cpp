// Prints where the end-to-end suites click: the centre of every control in the window layouts,
// in client-area pixels at 96 DPI, one line a control:
//   FORM NAME INDEX X Y        (INDEX -1 outside a control array)
// The suites read their coordinates from here, so a changed layout moves their clicks with it.
// With --size it prints "FORM NAME INDEX WIDTH HEIGHT" instead, each control's size in pixels.
#include "ui/Layout.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// The suites' displays run at 96 DPI on both front ends.
constexpr double kTwipsPerPixel = 15;

int pixels(double twips) {
    return static_cast<int>(std::floor(twips / kTwipsPerPixel));
}

void printCentres(const snipvault::FormSpec& form, bool sizes) {
    for (const snipvault::ControlSpec& c : form.controls) {
        // A single control is printed once, as index -1; an array once per element.
        const int first = c.count ? 0 : -1;
        const int end = c.count ? c.count : 0;
        for (int i = first; i < end; ++i) {
            const double top = c.rect.top + (i > 0 ? c.step * i : 0);
            if (sizes)
                std::printf("%s %s %d %d %d\n", form.name, c.name, i, pixels(c.rect.width),
                            pixels(c.rect.height));
            else
                std::printf("%s %s %d %d %d\n", form.name, c.name, i,
                            pixels(c.rect.left + c.rect.width / 2),
                            pixels(top + c.rect.height / 2));
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool sizes = argc > 1 && std::string_view(argv[1]) == "--size";
    printCentres(snipvault::svLayout(), sizes);
    printCentres(snipvault::textEditLayout(), sizes);
    return std::ferror(stdout) ? 1 : 0;
}
