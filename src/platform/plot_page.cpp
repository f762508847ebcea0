/*
 * Encodes and decodes the wire forms that both sides share: a page's list of calls, framed
 * messages, and the payload of a drawn page. Integers and doubles are copied byte for byte in host
 * order. Bytes reads each field from the front, and once one read falls short every later read
 * fails too, so a decoder checks ok() only once, at the end. MessageReader buffers the socket's
 * bytes and hands out whole frames: a kind byte, a 32-bit length, then the payload. pixel_column
 * and pixel_row turn window coordinates into held pixels.
 */
#include "platform/plot_page.hpp"

#include <cmath>
#include <cstring>

namespace vuno {

namespace {

// Host byte order, the same order in which Bytes::u32 reads it back.
void put_u32(std::string& out, std::uint32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);
  out.append(b, 4);
}

void put_text(std::string& out, std::string_view text) {
  put_u32(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

// Reads from the front of a byte string; every read fails once one has.
class Bytes {
 public:
  explicit Bytes(std::string_view b) : b_(b) {}
  bool ok() const { return ok_; }
  bool at_end() const { return b_.empty(); }
  std::uint8_t u8() {
    if (!need(1)) return 0;
    const auto v = static_cast<std::uint8_t>(b_[0]);
    b_.remove_prefix(1);
    return v;
  }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    if (!need(4)) return 0;
    std::memcpy(&v, b_.data(), 4);
    b_.remove_prefix(4);
    return v;
  }
  double f64() {
    double v = 0;
    if (!need(8)) return 0;
    std::memcpy(&v, b_.data(), 8);
    b_.remove_prefix(8);
    return v;
  }
  // The length prefix is checked against the bytes left before anything is copied, so a claimed
  // size beyond the rest fails and yields an empty text.
  std::string text() {
    const std::uint32_t size = u32();
    if (!need(size)) return {};
    std::string t(b_.substr(0, size));
    b_.remove_prefix(size);
    return t;
  }

 private:
  // Once ok_ is false it stays false, even for a request of zero bytes.
  bool need(size_t size) {
    if (!ok_ || b_.size() < size) ok_ = false;
    return ok_;
  }
  std::string_view b_;
  bool ok_ = true;
};

// The pixel of a mapped coordinate: floor(v + 0.5), held to -1 ... limit.
std::optional<int> held_pixel(double v, int limit) {
  // Adding 0.5 and flooring rounds halves upward: 2.5 gives 3 and -1.5 gives -1. A value of 700
  // against a limit of 640 is held to 640, and -5 is held to -1.
  const double p = std::floor(v + 0.5);
  // The value is NaN when the mapping divided 0 by 0, for example with xmax equal to xmin and x at
  // that edge.
  if (std::isnan(p)) return std::nullopt;
  if (p < -1) return -1;
  if (p > limit) return limit;
  return static_cast<int>(p);
}

}  // namespace

std::optional<int> palette_index(std::uint32_t rgb) {
  for (int k = 0; k < 16; ++k) {
    if (PALETTE[static_cast<size_t>(k)] == rgb) return k;
  }
  return std::nullopt;
}

const char* plot_op_name(PlotOp op) {
  switch (op) {
    case PlotOp::SETVIDEOMODE:
      return "SETVIDEOMODE";
    case PlotOp::CLEARSCREEN:
      return "CLEARSCREEN";
    case PlotOp::REGISTERFONTS:
      return "REGISTERFONTS";
    case PlotOp::SETFONT:
      return "SETFONT";
    case PlotOp::UNREGISTERFONTS:
      return "UNREGISTERFONTS";
    case PlotOp::SETTEXTCOLOR:
      return "SETTEXTCOLOR";
    case PlotOp::SETTEXTPOSITION:
      return "SETTEXTPOSITION";
    case PlotOp::OUTTEXT:
      return "OUTTEXT";
    case PlotOp::VALUE_OUTPUT:
      return "VALUE";
    case PlotOp::SETWINDOW:
      return "SETWINDOW";
    case PlotOp::SETCOLOR:
      return "SETCOLOR";
    case PlotOp::MOVETO_W:
      return "MOVETO_W";
    case PlotOp::LINETO_W:
      return "LINETO_W";
    case PlotOp::RECTANGLE_W:
      return "RECTANGLE_W";
    case PlotOp::OUTGTEXT:
      return "OUTGTEXT";
  }
  return "?";
}

std::string encode_calls(const std::vector<PlotCall>& calls) {
  std::string out;
  out.reserve(calls.size() * 24);
  for (const PlotCall& c : calls) {
    out.push_back(static_cast<char>(c.op));
    out.push_back(static_cast<char>(c.n.size()));
    // Each number takes 8 bytes, bit for bit, so infinities and NaN arrive unchanged.
    for (double v : c.n) out.append(reinterpret_cast<const char*>(&v), sizeof v);
    put_text(out, c.text);
  }
  return out;
}

std::optional<std::vector<PlotCall>> decode_calls(std::string_view bytes) {
  std::vector<PlotCall> calls;
  Bytes in(bytes);
  while (in.ok() && !in.at_end()) {
    PlotCall c;
    const std::uint8_t op = in.u8();
    // Only the op bytes from SETVIDEOMODE to OUTGTEXT, 1 to 15, are calls.
    if (op < static_cast<std::uint8_t>(PlotOp::SETVIDEOMODE) || op > static_cast<std::uint8_t>(PlotOp::OUTGTEXT))
      return std::nullopt;
    c.op = static_cast<PlotOp>(op);
    const std::uint8_t count = in.u8();
    for (int k = 0; k < count; ++k) c.n.push_back(in.f64());
    c.text = in.text();
    // A call that is cut short is not kept; ok() is then false, so the loop ends and the whole
    // decode fails.
    if (in.ok()) calls.push_back(std::move(c));
  }
  if (!in.ok()) return std::nullopt;
  return calls;
}

std::optional<int> pixel_column(const PageWindow& w, double x) {
  if (!std::isfinite(x)) return std::nullopt;
  // With the default window from 0 to 639, x = 320 gives 320 * 639 / 639 = 320, and floor(320.5) =
  // 320.
  return held_pixel(((x - w.xmin) * 639) / (w.xmax - w.xmin), PAGE_WIDTH);
}

std::optional<int> pixel_row(const PageWindow& w, double y) {
  if (!std::isfinite(y)) return std::nullopt;
  // Rows count downward: y = ymax maps to row 0, and in the default window y = 0 maps to row 479.
  return held_pixel(((w.ymax - y) * 479) / (w.ymax - w.ymin), PAGE_HEIGHT);
}

std::string frame_message(DrawMessage kind, std::string_view payload) {
  std::string out;
  out.reserve(payload.size() + 5);
  out.push_back(static_cast<char>(kind));
  put_u32(out, static_cast<std::uint32_t>(payload.size()));
  out.append(payload);
  return out;
}

std::string encode_drawn(const DrawnPage& page) {
  std::string out;
  out.push_back(static_cast<char>(page.window));
  put_text(out, page.note);
  put_text(out, page.png);
  return out;
}

std::optional<DrawnPage> decode_drawn(std::string_view bytes) {
  Bytes in(bytes);
  DrawnPage page;
  page.window = static_cast<WindowState>(in.u8());
  page.note = in.text();
  page.png = in.text();
  // Bytes left over after the PNG make the payload fail, just as a short field does.
  if (!in.ok() || !in.at_end()) return std::nullopt;
  return page;
}

void MessageReader::feed(const char* data, size_t size) {
  if (broken_) return;
  // The buffer is compacted only when the consumed front is at least as large as the unread rest.
  // Example: with start_ at 60 and 100 bytes buffered, 60 >= 40, so 60 bytes are erased.
  if (start_ > 0 && start_ >= buffer_.size() - start_) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(data, size);
}

std::optional<std::pair<DrawMessage, std::string>> MessageReader::next() {
  if (broken_) return std::nullopt;
  const size_t available = buffer_.size() - start_;
  if (available < 5) return std::nullopt;
  std::uint32_t size = 0;
  std::memcpy(&size, buffer_.data() + start_ + 1, 4);
  // An oversized header marks the stream broken for good and frees the buffer; after that, feed
  // drops everything.
  if (size > MAX_MESSAGE_BYTES) {
    broken_ = true;
    buffer_.clear();
    buffer_.shrink_to_fit();
    start_ = 0;
    return std::nullopt;
  }
  // The header stays unconsumed until the whole payload has arrived, so the next call reads it
  // again.
  if (available < 5 + static_cast<size_t>(size)) return std::nullopt;
  std::pair<DrawMessage, std::string> m{static_cast<DrawMessage>(buffer_[start_]), buffer_.substr(start_ + 5, size)};
  start_ += 5 + static_cast<size_t>(size);
  // When everything has been taken, the buffer starts over empty, so the next feed does not
  // compact.
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return m;
}

}  // namespace vuno
