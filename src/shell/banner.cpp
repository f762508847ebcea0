/*
 * Prints the start banner: a frame of 61 stars around a version notice, the version line, the
 * compiler and build lines taken from v.pf.build, and a two-line disclaimer.
 */
#include "shell/banner.hpp"

namespace vuno {

void show_banner(Vuno& v) {
  Console& con = v.con();
  const char* const stars48 = "************************************************";
  const char* const stars13 = "*************";
  con.line(Layout()
               .nl()
               .nl()
               .x(5)
               .t(stars48)
               .t(stars13)
               .nl()
               .x(5)
               .t(" VUNO V 3_10 von: 02/2026 ")
               .t("ist NICHT rueckwaertskompatibel !! ")
               .nl()
               .x(5)
               .t(stars48)
               .t(stars13)
               .nl()
               .nl());
  // The build's language tag ends the version line, in a field six wide.
  con.line(Layout().t(" ").x(10).t(" VUNO Version 3_10       02/2026").x(12).a(v.pf.build.language_tag, 6));
  con.line(Layout().t(" ").x(10).t(v.pf.build.compiler_line));
  con.line(Layout().t(" ").x(10).t(v.pf.build.build_line));
  // The disclaimer sentence is split over two lines, each joined from two text pieces.
  con.line(Layout().t(" ").x(10).t(" Jegliche Haftung, die aus dem  ").t("Gebrauch oder den Ergebnissen  "));
  con.line(Layout().t(" ").x(10).t(" des Programms resultiert, ist ").t("hiermit ausgeschlossen ! ! ! ! "));
}

}  // namespace vuno
