// The plot page shared by the program and the drawing program: window
// coordinates to pixels at the edges of the page, and the calls and
// messages going over the socket whole or not at all, none longer than a
// page can be.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/plot_page.hpp"

using namespace vuno;

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

TEST(PlotPage, WindowCoordinatesMapToPixelsAndHoldAtThePageEdges) {
  // The window of "%P": x -2 ... 20, y -20 ... 130 (percent).
  const PageWindow percent{-2, 20, -20, 130};
  // cases grouped under their comments, laid out by hand:
  // clang-format off
  struct Case {
    double y;
    std::optional<int> row;
  } rows[] = {
      {55, 240},                 // ((130 - 55) * 479) / 150 = 239.5, + 0.5 = 240 exactly
      {130, 0},   {-20, 479},    // the window's edges
      {140, -1},  {-200, 480},   // beyond them: held just outside the page
      {INF, std::nullopt},       // not finite: no pixel at all
      {std::nan(""), std::nullopt},
      {1e308, -1}, {-1e308, 480},  // finite, though the product overflows
  };
  // clang-format on
  for (const Case& c : rows) EXPECT_EQ(pixel_row(percent, c.y), c.row) << c.y;
  EXPECT_EQ(pixel_column(percent, -2), 0);
  EXPECT_EQ(pixel_column(percent, 20), 639);
  EXPECT_EQ(pixel_column(percent, 17), 552);  // (19 * 639) / 22 = 551.86, + 0.5 = 552.36
}

TEST(PlotPage, CallsCrossTheSocketBitForBitOrNotAtAll) {
  const std::vector<PlotCall> calls = {
      {PlotOp::SETWINDOW, {1, -0.4, 8.0, 18.0, -0.5}, {}},
      {PlotOp::RECTANGLE_W, {3, 1.0700000000000001, -0.0, INF, std::nan("")}, {}},
      {PlotOp::VALUE_OUTPUT, {1}, std::string(" AR =   9.00000\0x", 17)},
      {PlotOp::UNREGISTERFONTS, {}, {}},
  };
  const std::string bytes = encode_calls(calls);
  const auto back = decode_calls(bytes);
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->size(), calls.size());
  for (size_t k = 0; k < calls.size(); ++k) {
    EXPECT_EQ((*back)[k].op, calls[k].op);
    EXPECT_EQ((*back)[k].text, calls[k].text);
    ASSERT_EQ((*back)[k].n.size(), calls[k].n.size());
    if (!calls[k].n.empty()) {
      EXPECT_EQ(std::memcmp((*back)[k].n.data(), calls[k].n.data(), calls[k].n.size() * sizeof(double)), 0);
    }
  }
  // A cut through a call, and an operation that does not exist, give no
  // page at all; a cut between calls gives the calls before it.
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    const auto part = decode_calls(std::string_view(bytes).substr(0, cut));
    if (part) {
      EXPECT_LT(part->size(), calls.size()) << cut;
      EXPECT_EQ(encode_calls(*part), bytes.substr(0, cut)) << cut;
    }
  }
  EXPECT_FALSE(decode_calls(std::string("\x7f\x00\x00\x00\x00\x00", 6)).has_value());
}

TEST(PlotPage, MessagesArriveWholeWhateverTheirPieces) {
  DrawnPage page{WindowState::FAILED, "kein Fenster", std::string("\x89PNG\0\1", 6)};
  const std::string stream =
      frame_message(DrawMessage::ENTER, {}) + frame_message(DrawMessage::DRAWN, encode_drawn(page));
  MessageReader reader;
  std::vector<std::pair<DrawMessage, std::string>> got;
  for (char ch : stream) {  // one byte at a time
    reader.feed(&ch, 1);
    while (auto m = reader.next()) got.push_back(*m);
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, DrawMessage::ENTER);
  EXPECT_EQ(got[1].first, DrawMessage::DRAWN);
  const auto back = decode_drawn(got[1].second);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->window, WindowState::FAILED);
  EXPECT_EQ(back->note, "kein Fenster");
  EXPECT_EQ(back->png, page.png);
  EXPECT_FALSE(decode_drawn(got[1].second.substr(0, got[1].second.size() - 1)).has_value());
}

TEST(PlotPage, MessagesInAnyChunksComeOutWholeAndInOrder) {
  // Messages of many lengths (empty ones among them), fed in chunks that
  // cut through headers and payloads, with the messages taken between the
  // chunks: each comes out once, whole, in the order sent.
  std::vector<std::pair<DrawMessage, std::string>> sent;
  std::string stream;
  for (int k = 0; k < 300; ++k) {
    const DrawMessage kind = k % 3 == 0 ? DrawMessage::ENTER : DrawMessage::DRAWN;
    std::string payload(static_cast<size_t>((k * 37) % 1000), '\0');
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(k + i);
    sent.emplace_back(kind, payload);
    stream += frame_message(kind, payload);
  }
  for (size_t chunk : {1, 4, 5, 6, 999, 4096, 70000}) {
    MessageReader reader;
    std::vector<std::pair<DrawMessage, std::string>> got;
    for (size_t at = 0; at < stream.size(); at += chunk) {
      const std::string_view piece = std::string_view(stream).substr(at, chunk);
      reader.feed(piece.data(), piece.size());
      while (auto m = reader.next()) got.push_back(*m);
    }
    EXPECT_FALSE(reader.broken()) << chunk;
    EXPECT_TRUE(got == sent) << "chunks of " << chunk << ": " << got.size() << " messages";
  }
}

TEST(PlotPage, AMessageLongerThanAnyPageBreaksTheStream) {
  // The limit is 4 MiB, as documented; written out here, so that a change
  // of the constant shows in this test too.
  constexpr std::uint32_t FOUR_MIB = 4u << 20;
  // The longest payload allowed still comes through.
  const std::string longest(FOUR_MIB, 'x');
  const std::string whole = frame_message(DrawMessage::DRAWN, longest) + frame_message(DrawMessage::ENTER, {});
  MessageReader reader;
  reader.feed(whole.data(), whole.size());
  auto m = reader.next();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->second.size(), longest.size());
  EXPECT_EQ(reader.next()->first, DrawMessage::ENTER);
  EXPECT_FALSE(reader.broken());

  // A header that claims one byte more, or 2 GiB: broken as soon as the
  // header is whole, without waiting for the payload; the messages before
  // it still count, nothing after it is taken.
  for (std::uint32_t claimed : {FOUR_MIB + 1, 0x80000000u, 0xFFFFFFFFu}) {
    MessageReader r;
    const std::string before = frame_message(DrawMessage::CLOSED, {});
    r.feed(before.data(), before.size());
    char header[5] = {'R'};
    std::memcpy(header + 1, &claimed, 4);
    r.feed(header, 4);
    EXPECT_EQ(r.next()->first, DrawMessage::CLOSED) << claimed;
    EXPECT_FALSE(r.next().has_value());
    EXPECT_FALSE(r.broken()) << "the header is not whole yet";
    r.feed(header + 4, 1);
    EXPECT_FALSE(r.next().has_value());
    EXPECT_TRUE(r.broken()) << claimed;
    const std::string after = frame_message(DrawMessage::ENTER, {});
    r.feed(after.data(), after.size());
    EXPECT_FALSE(r.next().has_value()) << claimed;
    EXPECT_TRUE(r.broken());
  }
}

}  // namespace
