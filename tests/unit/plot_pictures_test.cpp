// The plots' pictures as the drawing program vuno-plot paints them (no
// window): the PNG file of each case read back pixel for pixel against the
// boxes that tests/reference/vunoref/plots.py works out from the page's calls
// (bars, lines, marks, the background, text cells, the cut at column 80),
// and what happens when the picture cannot be written or drawn.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/plot_drawing.hpp"
#include "shell/main_loop.hpp"
#include "support/plot_cases.hpp"
#include "support/session.hpp"

namespace fs = std::filesystem;
using namespace vuno;
using namespace vuno::test;

namespace {

// One palette index per pixel, stored row by row, so pixel (x, y) sits at y * width + x; a width
// of 0 marks a picture that could not be read.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<int> index;  // palette index per pixel, -1 for a colour outside the palette
  int at(int x, int y) const { return index[static_cast<size_t>(y * width + x)]; }
};

// The PNG's header: width, height, bit depth, colour type.
std::array<std::uint32_t, 4> png_header(const std::string& png) {
  // Reads four bytes as a big-endian number, as PNG stores them: bytes 00 00 02 80 give 640.
  const auto u32 = [&](size_t at) {
    return (std::uint32_t(std::uint8_t(png[at])) << 24) | (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint32_t(std::uint8_t(png[at + 3]));
  };
  // 33 bytes cover the 8-byte signature, the IHDR chunk's 4-byte length and 4-byte type, its 13
  // data bytes and 4-byte CRC; on anything shorter or mismatched the result is all zero, which
  // fails the header comparison in the test.
  if (png.size() < 33 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0) return {};
  return {u32(16), u32(20), std::uint32_t(std::uint8_t(png[24])), std::uint32_t(std::uint8_t(png[25]))};
}

// The pixels of a PNG file, decoded by the drawing program.
Picture read_picture(const fs::path& file) {
  Picture p;
  // The binary and file paths are wrapped in single quotes for the shell that popen runs.
  const std::string command = std::string("'") + VUNO_PLOT_BINARY + "' --pixels '" + file.string() + "'";
  FILE* in = popen(command.c_str(), "r");
  if (in == nullptr) return p;
  std::string data;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) data.append(buf, n);
  pclose(in);
  // The drawing program's output is a first line "width height" followed by raw RGB, three bytes
  // per pixel.
  const size_t eol = data.find('\n');
  if (eol == std::string::npos) return p;
  std::istringstream head(data.substr(0, eol));
  head >> p.width >> p.height;
  const std::string rgb = data.substr(eol + 1);
  // A byte count that does not match width * height * 3 gives an empty Picture, which
  // expect_picture then rejects on its width check.
  if (rgb.size() != static_cast<size_t>(p.width) * p.height * 3) return Picture{};
  for (size_t k = 0; k < rgb.size(); k += 3) {
    // Packs the three bytes as 0xRRGGBB before looking the colour up in the palette.
    const std::uint32_t v = (std::uint32_t(std::uint8_t(rgb[k])) << 16) |
                            (std::uint32_t(std::uint8_t(rgb[k + 1])) << 8) | std::uint8_t(rgb[k + 2]);
    p.index.push_back(palette_index(v).value_or(-1));
  }
  return p;
}

// Compares the picture with the case's boxes: every pixel must hold one of
// the colours its boxes allow, and every cell of a visible character that
// nothing painted over later must show some of its text colour.
void expect_picture(const Picture& pic, const PlotCase& c) {
  ASSERT_EQ(pic.width, PAGE_WIDTH);
  ASSERT_EQ(pic.height, PAGE_HEIGHT);
  // One 16-bit mask per pixel, where bit i allows palette colour i; a pixel that no box reaches
  // keeps mask 0 and so fails whatever it shows.
  std::vector<std::uint16_t> allowed(static_cast<size_t>(PAGE_WIDTH * PAGE_HEIGHT), 0);
  // Takes the corners in either order and clips them to the page, both ends inclusive: x1 = 700,
  // x2 = 630 visits columns 630 to 639.
  const auto each_pixel = [](int x1, int y1, int x2, int y2, const auto& f) {
    for (int y = std::max(0, std::min(y1, y2)); y <= std::min(PAGE_HEIGHT - 1, std::max(y1, y2)); ++y)
      for (int x = std::max(0, std::min(x1, x2)); x <= std::min(PAGE_WIDTH - 1, std::max(x1, x2)); ++x) f(x, y);
  };
  for (const PictureBox& b : c.boxes) {
    const std::uint16_t colour = static_cast<std::uint16_t>(1u << b.colour);
    each_pixel(b.x1, b.y1, b.x2, b.y2, [&](int x, int y) {
      std::uint16_t& a = allowed[static_cast<size_t>(y * PAGE_WIDTH + x)];
      // Boxes apply in order: a FILL replaces the mask with its colour alone, CELLS allow their
      // text colour or colour 0, and other kinds add their colour to what earlier boxes allowed.
      a = b.kind == PictureBox::FILL ? colour : b.kind == PictureBox::CELLS ? (colour | 1u) : (a | colour);
    });
  }
  int wrong = 0;
  for (int y = 0; y < PAGE_HEIGHT; ++y) {
    for (int x = 0; x < PAGE_WIDTH; ++x) {
      const int got = pic.at(x, y);
      const std::uint16_t a = allowed[static_cast<size_t>(y * PAGE_WIDTH + x)];
      // A colour outside the palette (-1) always counts as wrong; only the first five wrong pixels
      // are reported, but all are counted.
      if (got < 0 || (a & (1u << got)) == 0) {
        if (++wrong <= 5)
          ADD_FAILURE() << c.name << ": pixel (" << x << ", " << y << ") has colour " << got << ", allowed mask " << a;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << c.name << ": pixels with a colour not allowed";

  // Second pass: each visible character of a CELLS box must leave some ink in its own 8 x 16 cell.
  for (size_t k = 0; k < c.boxes.size(); ++k) {
    const PictureBox& b = c.boxes[k];
    if (b.kind != PictureBox::CELLS) continue;
    for (size_t i = 0; i < b.chars.size(); ++i) {
      if (b.chars[i] == ' ') continue;
      // Character i sits 8 pixels further right per position: in a box at x1 = 16, character 2
      // covers columns 32 to 39 and rows y1 to y1 + 15.
      const int x1 = b.x1 + 8 * static_cast<int>(i), x2 = x1 + 7, y1 = b.y1, y2 = b.y1 + 15;
      bool covered = false;
      // A cell that any later box overlaps in both axes may have been painted over, so it is not
      // checked for ink.
      for (size_t later = k + 1; later < c.boxes.size() && !covered; ++later) {
        const PictureBox& o = c.boxes[later];
        covered = std::max(x1, std::min(o.x1, o.x2)) <= std::min(x2, std::max(o.x1, o.x2)) &&
                  std::max(y1, std::min(o.y1, o.y2)) <= std::min(y2, std::max(o.y1, o.y2));
      }
      if (covered) continue;
      bool ink = false;
      each_pixel(x1, y1, x2, y2, [&](int x, int y) { ink = ink || pic.at(x, y) == b.colour; });
      EXPECT_TRUE(ink) << c.name << ": the cell of '" << b.chars[i] << "' at (" << x1 << ", " << y1
                       << ") shows no colour " << b.colour;
    }
  }
}

// Parameterised by the name of a plot case.
class PlotPictures : public ::testing::TestWithParam<std::string> {};

TEST_P(PlotPictures, ShowWhatTheCallsDraw) {
  const PlotCase& c = plot_case(GetParam());
  TempRoot root;
  KeptDiagnostics err;
  {
    // The surface lives in its own block so that it is gone before the file is checked.
    DrawingSurface drawing(err, false);
    run_plot_case(c, root.path(), drawing);
  }
  // Each case checked here yields exactly one picture under PROT.
  ASSERT_EQ(c.pictures.size(), 1u);
  const fs::path file = root.path() / "PROT" / c.pictures[0];
  EXPECT_EQ(err.str(), "vuno: Plot gespeichert: " + file.string() + " (keine Anzeige: Fenster abgeschaltet)\n");
  const std::array<std::uint32_t, 4> header = png_header(read_file(file));
  // Colour type 2 is truecolour RGB in the PNG standard.
  EXPECT_EQ(header, (std::array<std::uint32_t, 4>{640, 480, 8, 2})) << "8-bit RGB, 640 x 480";
  expect_picture(read_picture(file), c);
}

// Each test is named after its case.
INSTANTIATE_TEST_SUITE_P(Cases, PlotPictures, ::testing::ValuesIn(plot_case_names()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(PlotPictureFiles, TheNextPlotOfTheSameCommandReplacesThePicture) {
  // "P" at the start, then the trimix dive of the case and "P" again: the
  // file holds the second page.
  const PlotCase& c = plot_case("p_trimix_dive");
  std::vector<std::string> typed = c.typed;
  // Inserts "P" and an empty answer after the first typed line, so the page is drawn twice and the
  // file must match the later one; one diagnostic line per plot is expected.
  typed.insert(typed.begin() + 1, {"P", ""});
  TempRoot root;
  KeptDiagnostics err;
  DrawingSurface drawing(err, false);
  run_session(typed, root.path(), drawing);
  expect_picture(read_picture(root.path() / "PROT" / "PLOT_P.PNG"), c);
  const std::string lines = err.str();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
}

TEST(PlotPictureFiles, WithoutTheFolderThePlotAndItsWaitGoOn) {
  // The root is made without a PROT folder, and the check below confirms the plot does not create
  // it.
  TempRoot root(false);
  KeptDiagnostics err;
  DrawingSurface drawing(err, false);
  const SessionResult r = run_session(std::vector<std::string>{"Kommentar", "%P", "", "LAT"}, root.path(), drawing);
  const fs::path file = root.path() / "PROT" / "PLOT_PP.PNG";
  EXPECT_EQ(err.str(), "vuno: " + file.string() +
                           " kann nicht geschrieben werden (No such file or directory); keine Anzeige: Fenster "
                           "abgeschaltet\n");
  EXPECT_FALSE(fs::exists(root.path() / "PROT"));
  // The prompt after %P, an empty line answering the wait, and then LAT running show the session
  // went on.
  EXPECT_NE(r.screen.find("  was jetzt?%P\n\n  was jetzt?LAT\n  LATENCY = ON\n"), std::string::npos) << r.screen;
}

TEST(PlotPictureFiles, ALinkInPlaceOfThePictureIsNotFollowed) {
  TempRoot root;
  const fs::path outside = root.path() / "elsewhere.txt";
  write_text_lines(outside, {"keep me"});
  // A symlink stands where the picture goes; the write must fail, leaving the target's text
  // unchanged.
  fs::create_symlink(outside, root.path() / "PROT" / "PLOT_HM.PNG");
  KeptDiagnostics err;
  DrawingSurface drawing(err, false);
  run_session(std::vector<std::string>{"Kommentar", "HM", ""}, root.path(), drawing);
  EXPECT_EQ(read_file(outside), "keep me\n");
  EXPECT_TRUE(fs::is_symlink(root.path() / "PROT" / "PLOT_HM.PNG"));
  EXPECT_NE(err.str().find("kann nicht geschrieben werden"), std::string::npos) << err.str();
}

TEST(PlotPictureFiles, WithoutTheDrawingProgramOneLineSaysSoAndTheWaitGoesOn) {
  TempRoot root;
  KeptDiagnostics err;
  // The third argument points the surface at a drawing program that does not exist.
  DrawingSurface drawing(err, false, root.path() / "no-such-vuno-plot");
  const SessionResult r = run_session(std::vector<std::string>{"Kommentar", "P", "", "LAT"}, root.path(), drawing);
  EXPECT_EQ(err.str(), "vuno: der Plot kann nicht gezeichnet werden (vuno-plot nicht gefunden)\n");
  EXPECT_FALSE(fs::exists(root.path() / "PROT" / "PLOT_P.PNG"));
  EXPECT_NE(r.screen.find("  was jetzt?P\n\n  was jetzt?LAT\n  LATENCY = ON\n"), std::string::npos) << r.screen;
}

TEST(PlotPictureFiles, ADrawingProgramThatHasGoneIsStartedAgain) {
  TempRoot root;
  KeptDiagnostics err;
  DrawingSurface drawing(err, false);
  // The program is started by hand so the surface can be plugged in before the first plot.
  Program p({"Kommentar", "", ""}, true);
  p.pf.plots = &drawing;
  p.start();
  find_keyword(Text<4>("P"))->run(p.v);
  const pid_t first = drawing.drawer_pid();
  ASSERT_GT(first, 0);
  ::kill(first, SIGKILL);
  // Removing the picture makes its reappearance show that a new drawing program drew the second
  // plot.
  fs::remove(p.root.path() / "PROT" / "PLOT_P.PNG");
  find_keyword(Text<4>("P"))->run(p.v);
  EXPECT_GT(drawing.drawer_pid(), 0);
  EXPECT_NE(drawing.drawer_pid(), first);
  EXPECT_TRUE(fs::exists(p.root.path() / "PROT" / "PLOT_P.PNG"));
  const std::string lines = err.str();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
  EXPECT_EQ(lines.find("nicht gezeichnet"), std::string::npos) << lines;
}

TEST(PlotPictureFiles, TheDrawingProgramEndsWithItsSurface) {
  TempRoot root;
  KeptDiagnostics err;
  pid_t pid = -1;
  {
    DrawingSurface drawing(err, false);
    run_session(std::vector<std::string>{"Kommentar", "P", ""}, root.path(), drawing);
    pid = drawing.drawer_pid();
    ASSERT_GT(pid, 0);
  }
  // Reaped by the surface: no such process any more.
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST(PlotPictureFiles, EveryPrintableGlyphFitsItsTextCell) {
  const std::string command = std::string("'") + VUNO_PLOT_BINARY + "' --check-cells";
  // The drawing program checks its own glyphs and reports through its exit status.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
