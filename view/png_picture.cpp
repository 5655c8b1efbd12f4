/*
 * Paints a scene's drawing into pixels with Cairo and encodes the result as PNG. The options and
 * the scene are checked first, then the pixel count, and only then is the drawing made and a
 * surface allocated. The context is scaled so that marks keep their coordinates in metres, and
 * they are painted in list order, later ones covering earlier ones. The hatch and the backdrop are
 * filled pixel by pixel, so they depend on Cairo's memory layout and on its flush and mark-dirty
 * calls around direct access.
 */
#include "view/png_picture.h"

#include <cairo.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "mapio/image_codecs.h"
#include "view/mark_styles.h"
#include "view/markup_text.h"
#include "view/scene_drawing.h"
#include "view/svg_picture.h"

namespace atlas {

namespace {

// The release types let unique_ptr free Cairo's objects on every way out, also when a check throws
// halfway through.
struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PatternRelease {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternRelease>;

struct Colour {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

// "#rrggbb"; black for anything else.
Colour ParseColour(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return Colour();
  // Six hex digits are read as one number and split by shifts: "#1f4fd1" gives 0x1f, 0x4f and
  // 0xd1, so red is 31 / 255, about 0.12.
  const unsigned long value = std::stoul(text.substr(1), nullptr, 16);
  return {((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0};
}

// Cairo's ARGB32 pixel: alpha on top, the colours multiplied by it.
std::uint32_t Premultiplied(const Colour& c, double alpha) {
  // Colours are multiplied before rounding: #e8e8e8 at 0.55 gives alpha 140 and channels of 128.
  // Cairo expects no channel to exceed alpha.
  const auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255.0)); };
  return channel(alpha) << 24 | channel(c.r * alpha) << 16 | channel(c.g * alpha) << 8 | channel(c.b * alpha);
}

// Cairo's create functions report failure through the status of the surface they return, not
// through a null pointer, so this must run before the pixel data is touched.
void CheckSurface(cairo_surface_t* surface, const char* what) {
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("Cairo cannot make the ") + what + ": " +
                             cairo_status_to_string(cairo_surface_status(surface)));
  }
}

// Paints marks in picture metres onto a context scaled to pixels.
class Painter {
 public:
  // MakeHatch reads `drawing` and the scales, so `hatch` must stay declared after them: members
  // are initialised in order of declaration. The drawing is held by reference and has to outlive
  // the painter.
  Painter(cairo_t* context, const Drawing& picture, double xScale, double yScale)
      : cr(context), drawing(picture), scaleX(xScale), scaleY(yScale), hatch(MakeHatch()) {}

  void Paint(const Mark& mark) {
    switch (mark.shape) {
      case MarkShape::GroupStart:
      case MarkShape::GroupEnd:
        return;
      case MarkShape::Backdrop:
        PaintBackdrop();
        return;
      case MarkShape::Text:
        PaintText(mark);
        return;
      default:
        TracePath(mark);
        FillAndStroke(mark);
    }
  }

 private:
  // Diagonal stripes one tile apart, laid out in device pixels so that the repeat needs no
  // resampling.
  Pattern MakeHatch() const {
    // The repeat must be a whole number of pixels. With 0.8 pixels per design unit, 7 units are
    // 5.6 pixels and the tile becomes 6; the minimum of 4 leaves room for stripe and ground at
    // tiny scales.
    const int side = std::max(4, static_cast<int>(std::lround(kHatchTile * drawing.unit * scaleX)));
    // This is the stripe's run along a row. A 45 degree stripe is narrower across than along the
    // row by the square root of 2, hence the factor.
    const double stripe = std::max(1.0, kHatchStripe * drawing.unit * scaleX * std::sqrt(2.0));
    Surface tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side));
    CheckSurface(tile.get(), "hatch tile");
    cairo_surface_flush(tile.get());
    unsigned char* data = cairo_image_surface_get_data(tile.get());
    const int stride = cairo_image_surface_get_stride(tile.get());
    const std::uint32_t ground = Premultiplied(ParseColour(kHatchGround), kHatchGroundOpacity);
    const std::uint32_t line = Premultiplied(ParseColour(kHatchLine), kHatchLineOpacity);
    for (int y = 0; y < side; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      // The sum x + y is constant along a diagonal, and the modulo makes stripes meet at the
      // tile's edges. With side 6 and stripe 2.26, the sums 0, 1 and 2 modulo 6 are stripe and the
      // other three ground.
      for (int x = 0; x < side; ++x) row[x] = (x + y) % side < stripe ? line : ground;
    }
    cairo_surface_mark_dirty(tile.get());
    // The pattern keeps its own reference to the tile, so the tile's handle may be released at the
    // end of this method.
    Pattern pattern(cairo_pattern_create_for_surface(tile.get()));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    // A pattern matrix maps user space to pattern space. Using the context's own scale here
    // cancels it, so one tile pixel covers one device pixel.
    cairo_matrix_t toDevice;
    cairo_matrix_init_scale(&toDevice, scaleX, scaleY);
    cairo_pattern_set_matrix(pattern.get(), &toDevice);
    return pattern;
  }

  void TracePath(const Mark& mark) {
    const std::vector<Vec2>& p = mark.points;
    cairo_new_path(cr);
    switch (mark.shape) {
      case MarkShape::Polygon:
      case MarkShape::Polyline:
      case MarkShape::Line:
        for (std::size_t i = 0; i < p.size(); ++i) {
          if (i == 0) cairo_move_to(cr, p[i].x, p[i].y); else cairo_line_to(cr, p[i].x, p[i].y);
        }
        if (mark.shape == MarkShape::Polygon) cairo_close_path(cr);
        return;
      // The rings lie one after another in `points`: sizes 4 and 3 use points 0 to 3 and 4 to 6.
      // The bound on `next` stops the reading if the sizes add up to more than the points there
      // are.
      case MarkShape::Rings: {
        std::size_t next = 0;
        for (int size : mark.ringSizes) {
          for (int i = 0; i < size && next < p.size(); ++i, ++next) {
            if (i == 0) cairo_move_to(cr, p[next].x, p[next].y); else cairo_line_to(cr, p[next].x, p[next].y);
          }
          cairo_close_path(cr);
        }
        return;
      }
      // Circle, Square and Rect read the first point without a check, so such marks need at least
      // one: the centre for a circle, whose size is the radius, and the corner with the smallest x
      // and y for the others.
      case MarkShape::Circle:
        cairo_arc(cr, p[0].x, p[0].y, mark.size, 0.0, 2.0 * M_PI);
        return;
      case MarkShape::Square:
        cairo_rectangle(cr, p[0].x, p[0].y, mark.size, mark.size);
        return;
      case MarkShape::Rect:
        cairo_rectangle(cr, p[0].x, p[0].y, mark.size, mark.height);
        return;
      default:
        return;
    }
  }

  // Fills before stroking, so the outline lies over the fill, and the preserving calls keep the
  // path for both. A hatched style comes first, then the mark's own fill, then the style's. Open
  // shapes are never filled, as Cairo would close them implicitly.
  void FillAndStroke(const Mark& mark) {
    const MarkStyle& style = StyleOf(mark.styleClass);
    const bool filled = mark.shape != MarkShape::Line && mark.shape != MarkShape::Polyline;
    if (filled && style.hatched) {
      cairo_set_source(cr, hatch.get());
      cairo_fill_preserve(cr);
    } else if (filled && (!mark.fill.empty() || (std::string(style.fill) != "none" && *style.fill != '\0'))) {
      const Colour c = ParseColour(mark.fill.empty() ? style.fill : mark.fill);
      cairo_set_source_rgba(cr, c.r, c.g, c.b, style.fillOpacity);
      cairo_fill_preserve(cr);
    }
    if (std::string(style.stroke) != "none" && style.strokeWidth > 0.0) {
      const Colour c = ParseColour(style.stroke);
      cairo_set_source_rgba(cr, c.r, c.g, c.b, style.strokeOpacity);
      // The width is in metres, since Cairo scales it with the context when it strokes.
      cairo_set_line_width(cr, style.strokeWidth * (style.network ? drawing.networkUnit : drawing.unit));
      cairo_set_line_cap(cr, style.round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
      cairo_set_line_join(cr, style.round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
      cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
  }

  void PaintText(const Mark& mark) {
    const Colour c = ParseColour(StyleOf(mark.styleClass).fill);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           mark.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, mark.size);
    double x = mark.points[0].x;
    // The first point is on the baseline. Centring moves the start left by half the advance, so it
    // must follow the choice of font and size, which the measurement depends on.
    if (mark.centred) {
      cairo_text_extents_t extents;
      cairo_text_extents(cr, mark.text.c_str(), &extents);
      x -= extents.x_advance / 2.0;
    }
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_move_to(cr, x, mark.points[0].y);
    cairo_show_text(cr, mark.text.c_str());
    cairo_new_path(cr);
  }

  void PaintBackdrop() {
    const cv::Mat& grey = drawing.backdrop;
    if (grey.empty()) return;
    Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, grey.cols, grey.rows));
    CheckSurface(image.get(), "map image");
    cairo_surface_flush(image.get());
    unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    for (int y = 0; y < grey.rows; ++y) {
      const unsigned char* in = grey.ptr<unsigned char>(y);
      auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      // The grey goes into all three colour bytes: 112 becomes 0xff707070.
      for (int x = 0; x < grey.cols; ++x) out[x] = 0xff000000u | in[x] << 16 | in[x] << 8 | in[x];
    }
    cairo_surface_mark_dirty(image.get());
    // Saving and restoring confines the image's scale to this method; without it, the marks
    // painted later would be scaled too.
    cairo_save(cr);
    cairo_translate(cr, drawing.backdropCorner.x, drawing.backdropCorner.y);
    cairo_scale(cr, drawing.backdropWidth / grey.cols, drawing.backdropHeight / grey.rows);
    cairo_set_source_surface(cr, image.get(), 0.0, 0.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // Bilinear sampling reaches past the image at its borders. Padding repeats the edge pixels
    // there, where the default would blend in transparency and fade the rim.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0.0, 0.0, grey.cols, grey.rows);
    cairo_fill(cr);
    cairo_restore(cr);
  }

  cairo_t* cr;
  const Drawing& drawing;
  double scaleX;
  double scaleY;
  Pattern hatch;
};

void CheckOptions(const PngOptions& options) {
  if (!std::isfinite(options.pixelsPerMetre) || options.pixelsPerMetre <= 0.0) {
    throw std::invalid_argument("cannot draw the PNG: pixels per metre must be a finite number above 0, not " +
                                detail::FixedNumber(options.pixelsPerMetre, 6));
  }
}

// The map image needs no more pixels than the picture gives the map.
long long BackdropBudget(const Scene& scene, double pixelsPerMetre) {
  const double pixels = std::ceil(scene.WidthMetres() * pixelsPerMetre) * std::ceil(scene.HeightMetres() * pixelsPerMetre);
  // The cap is applied before the conversion, so a huge product cannot overflow the integer. A 40
  // by 20 m map at 20 pixels per metre gets 800 * 400 = 320,000 pixels.
  return std::max(1LL, static_cast<long long>(std::min(pixels, 4.0e6)));
}

}  // namespace

cv::Mat PaintDrawing(const Drawing& drawing, PixelSize size) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.columns, size.rows));
  CheckSurface(surface.get(), "picture");
  {
    std::unique_ptr<cairo_t, ContextRelease> context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    // The scales come from the rounded size, so the drawing fills the surface exactly: 57.28 m at
    // 20 pixels per metre is 1146 columns and a scale of about 20.007.
    const double scaleX = size.columns / drawing.width;
    const double scaleY = size.rows / drawing.height;
    cairo_scale(cr, scaleX, scaleY);
    Painter painter(cr, drawing, scaleX, scaleY);
    for (const Mark& mark : drawing.marks) painter.Paint(mark);
    // A Cairo context keeps its first error and ignores later drawing, so one check after all
    // marks is enough.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error(std::string("Cairo cannot paint the picture: ") + cairo_status_to_string(cairo_status(cr)));
    }
  }
  cairo_surface_flush(surface.get());
  // This matrix only borrows the surface's memory, row padding included through the stride. The
  // conversion below copies the pixels into `bgr`, which may then outlive the surface.
  const cv::Mat painted(size.rows, size.columns, CV_8UC4, cairo_image_surface_get_data(surface.get()),
                        static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get())));
  cv::Mat bgr;
  cv::cvtColor(painted, bgr, cv::COLOR_BGRA2BGR);
  return bgr;
}

PixelSize PngSizeOf(const Scene& scene, double pixelsPerMetre) {
  const PictureSize metres = PictureSizeOf(scene);
  return {std::max(1, static_cast<int>(std::lround(metres.width * pixelsPerMetre))),
          std::max(1, static_cast<int>(std::lround(metres.height * pixelsPerMetre)))};
}

std::vector<unsigned char> PngPicture(const Scene& scene, const PngOptions& options) {
  CheckOptions(options);
  const std::string problem = SceneProblem(scene);
  if (!problem.empty()) throw std::invalid_argument("cannot draw the scene: " + problem);
  const PictureSize metres = PictureSizeOf(scene);
  const double pixels = metres.width * options.pixelsPerMetre * metres.height * options.pixelsPerMetre;
  // Written as a negation so that a NaN product is refused too. The product stays in double, which
  // spares it integer overflow: a 60 by 30 m picture at 300 pixels per metre makes 162,000,000 and
  // exceeds the default limit.
  if (!(pixels <= static_cast<double>(options.maxPixels))) {
    throw std::invalid_argument("cannot draw the PNG: " + detail::FixedNumber(options.pixelsPerMetre, 6) +
                                " pixels per metre make " + detail::FixedNumber(pixels, 0) +
                                " pixels, more than the limit of " + std::to_string(options.maxPixels));
  }
  const Drawing drawing = DrawScene(scene, BackdropBudget(scene, options.pixelsPerMetre));
  const cv::Mat picture = PaintDrawing(drawing, PngSizeOf(scene, options.pixelsPerMetre));
  std::vector<unsigned char> png;
  if (!EncodePng(picture, png)) throw std::runtime_error("the picture could not be encoded as PNG");
  return png;
}

}  // namespace atlas
