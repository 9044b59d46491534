/*
 * Converts between PNG files and RGBA8 buffers, flipping the rows because the buffers start at the
 * bottom. Writing goes through libpng's row pointers and drops alpha, so an image written and read
 * back comes out opaque. Reading uses the simplified png_image calls, which convert to the
 * requested format. Both functions return false with the reason in error.
 */
#include "platform/render/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {

namespace {
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
} // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    // The cast makes the product size_t, so large images don't overflow int. A longer buffer
    // passes and its extra bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        error = "no image to write";
        return false;
    }
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Serves both failures, since libpng accepts null pointers here.
        png_destroy_write_struct(&png, &info);
        error = "out of memory writing '" + path + "'";
        return false;
    }
    // libpng reports failures by long jump; nothing with a destructor lives past this point.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // Row 0 of the file comes from the last source row: with height 3, y = 0 reads row 2.
        const uint8_t* src = &rgba[static_cast<size_t>(height - 1 - y) * width * 4];
        uint8_t* dst = &rgb[static_cast<size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x) dst[x * 3] = src[x * 4], dst[x * 3 + 1] = src[x * 4 + 1], dst[x * 3 + 2] = src[x * 4 + 2];
        rows[y] = dst;
    }
    // An error in the libpng calls below returns here with a nonzero value, so this must come
    // before them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "failed writing '" + path + "' (disk full?)";
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a write can still fail after libpng has
    // finished.
    if (std::fflush(f.get()) != 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "cannot read '" + path + "': " + image.message;
        return false;
    }
    // Set between the two read calls: the first fills in the dimensions, and PNG_IMAGE_SIZE
    // depends on this format, giving 4 bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba.resize(PNG_IMAGE_SIZE(image));
    // A negative stride stores the rows bottom-up.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image)),
                               nullptr)) {
        // By now width, height and rgba have been changed, so callers must not use them after a
        // failure.
        error = "cannot read '" + path + "': " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace platform
