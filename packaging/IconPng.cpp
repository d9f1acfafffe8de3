// Build step: draws the game's icon (an SVG drawing) as a square PNG of a given size,
// for the icon theme's fixed-size folders.
//   quellora-icon-png ICON.svg SIZE OUT.png
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Checks the arguments, loads the SVG, renders it onto an in-memory surface and writes that out as
// PNG. It exits with 2 for bad arguments, 1 when loading, drawing or writing fails, and 0 on
// success, so a build can stop on failure.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: quellora-icon-png ICON.svg SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    // atoi gives 0 for text that isn't a number, so "abc" is turned away here too, while "64px"
    // passes as 64.
    if (size < 1 || size > 4096) {
        std::fprintf(stderr, "quellora-icon-png: bad size %s\n", argv[2]);
        return 2;
    }
    GError* error = nullptr;
    RsvgHandle* svg = rsvg_handle_new_from_file(argv[1], &error);
    if (!svg) {
        std::fprintf(stderr, "quellora-icon-png: %s: %s\n", argv[1], error ? error->message : "unreadable");
        return 1;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    // The drawing is scaled to fit this square with its proportions kept, whatever size the SVG
    // declares.
    const RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
    const bool drawn = rsvg_handle_render_document(svg, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(svg);
    int status = 0;
    if (!drawn) {
        std::fprintf(stderr, "quellora-icon-png: %s: %s\n", argv[1], error ? error->message : "can't be drawn");
        status = 1;
    } else if (cairo_surface_write_to_png(surface, argv[3]) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "quellora-icon-png: can't write %s\n", argv[3]);
        status = 1;
    }
    cairo_surface_destroy(surface);
    if (error) g_error_free(error);
    return status;
}
