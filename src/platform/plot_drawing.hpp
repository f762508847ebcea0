// The plot surface of the real program: the calls of a page are recorded
// here and, when the page is complete, handed to the drawing program
// vuno-plot over a socket. vuno-plot paints them (Cairo), returns the PNG,
// which is written at once, and then shows the page in a window (SDL2)
// where a display is; Enter in that window, or closing it, comes back as a
// message that ends the wait, and so does the end of the drawing program.
// A display that does not answer within a few seconds counts as none, for
// the rest of the run. Stopping the drawing program ends its whole process
// group, so nothing it started outlives it.
//
// The drawing libraries live only in vuno-plot, which is started at the
// first plot, so a run that draws no plot never loads them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"
#include "platform/output.hpp"
#include "platform/plot_surface.hpp"

namespace vuno {

class DrawingSurface final : public PlotSurface, private LineWaitWatch {
 public:
  // `windows`: a page may be shown in a window where a display is.
  // `drawer`: the drawing program; empty for vuno-plot beside the running
  // program, or else the first one in PATH.
  explicit DrawingSurface(Diagnostics& err, bool windows = true, FilePath drawer = {});
  ~DrawingSurface() override;
  DrawingSurface(const DrawingSurface&) = delete;
  DrawingSurface& operator=(const DrawingSurface&) = delete;

  // The page is drawn and written to `picture`, and shown where a display
  // is; one line on standard error says where the picture went (or why
  // there is none).
  void page_complete(const FilePath& picture) override;
  LineWaitWatch& window_watch() override { return *this; }

  // The process of the drawing program, -1 when it is not running.
  pid_t drawer_pid() const { return pid_; }

 protected:
  void call(PlotCall c) override;

 private:
  // The window: watched while it shows the page.
  int fd() const override { return shown_ ? socket_ : -1; }
  bool ends_wait() override;

  // What went wrong with the drawing program.
  enum class Fault {
    GONE,      // it has ended, or its socket has
    SILENT,    // no drawn page (or no answer of the display) by the deadline
    NONSENSE,  // a message that no drawing program sends
    ENDING,    // a signal asked the run to end while it waited
  };

  // Starts the drawing program when it is not running; false, with the
  // reason in `why`, when it cannot be started.
  bool start(std::string& why);
  // Ends the drawing program and every process of its group: at once, or
  // after a moment in which it ends by itself (it does when its socket
  // closes). Returns how it ended, as said on standard error.
  std::string stop(bool at_once);
  // Why the drawing program failed, as said on standard error; one that has
  // gone is stopped first, so that its end can be told.
  std::string failure(Fault fault);
  // Sends the bytes whole, waiting at most until `until` (milliseconds of
  // the monotonic clock); false, with the fault and the drawing program
  // ended, when they cannot be.
  bool send(std::string_view bytes, long long until, Fault& fault);
  // Reads what has arrived without waiting, and no more than a bounded
  // amount, so that a drawing program that floods the socket never keeps
  // its caller reading; false when the drawing program has gone.
  bool receive_ready();
  // The next message of the `kind` DRAWN (the drawn page) or WINDOW (what
  // the window did with a page drawn as PENDING), waiting for it until
  // `until`; empty, with the fault, when the drawing program or the display
  // fails, breaks the channel or takes too long, or when a signal asks the
  // run to end (the waits of `send` and of this let the signals that end a
  // run in, as the console's waits do).
  std::optional<DrawnPage> await_message(DrawMessage kind, long long until, Fault& fault);
  // The first message of the `kind` among those received so far, decoded
  // into `page` (empty, with the fault NONSENSE, when it makes no sense);
  // false when none has come.
  bool take_message(DrawMessage kind, std::optional<DrawnPage>& page, Fault& fault);

  Diagnostics& err_;
  bool windows_;
  FilePath drawer_;
  std::vector<PlotCall> page_;
  int socket_ = -1;
  pid_t pid_ = -1;
  bool shown_ = false;
  MessageReader reader_;
  // Where each look at the socket reads into (never on the stack: the plots
  // run under a small stack limit too).
  std::vector<char> chunk_;
  // Why there is no window for the rest of the run, once the display did
  // not answer or the drawing program failed on it.
  std::string no_display_;
};

// The drawing program: vuno-plot in the folder of the running program, or
// else the first in PATH; empty when there is none.
FilePath find_drawing_program();

}  // namespace vuno
