/*
 * Prints the command help from a fixed table, one console line per entry, with a leading blank
 * added to each. Empty entries are page breaks: the wait prompt is shown and the listing halts
 * until Enter. The table holds two such entries, so the list comes in three pages, and the last
 * page ends without a wait. Nothing but the console is read or changed.
 */
#include "shell/help.hpp"

#include "platform/dialogs.hpp"

namespace vuno {

namespace {

// The prompt printed at each page break, after the same leading blank as the help lines.
const char* const PAGE_WAIT = "        ... weiter mit ENTER";

// Each entry is one line after its leading blank; an empty entry marks the
// wait for Enter that ends a page.
const char* const HELP_LINES[] = {
    "  VUNO Version 3_10:      02/2026",
    " ?    = Info zum Programm",
    " HELP = Info zum Programm",
    " Q    = Programm Ende (QUIT)",
    " EX   = Programm Ende (EXIT)",
    " D    = DIVE: Eingabe von Tauchtiefe und Tauchzeit",
    " A    = Aufstieg: Eingabe der Austauchstufe (Dekompressionsstopptiefe)",
    " E    = Entsaettigung: Berechnung der Dekompressionszeit (Stoppzeit)",
    " O    = OFP: Entsaettigungszeit & Zeit bis Flug",
    " Z    = Zeige: die aktuellen Parameter- u. Kompartiment-Werte",
    " F    = Filename fuer Kompartiment-Protokoll",
    " N    = Nullzeiten fuer Wdh-TG (Wiederholungs-Tauchgang)",
    " T    = NDL - TABELLE: komplette NoDecoLimits",
    " P    = Plotten der Kompartimentsaettigungen",
    " M    = MIX: Veraenderung des Atemgemisches",
    " V    = Verbrauch: Aenderung des AMV, 25 L/min.",
    " R    = Respiratorischer Quotient, 0.5 < Rq < 1.5",
    " W    = Sauerstoffverbrauch, 0.25 < VO2 < 3 L/min.",
    " L    = Umgebungsluftdruck fuer Bergseetauchen",
    " S    = SIMULATION der Austauchszenarien",
    " PMRC = Dekoprognose nach DAN DSL/PMRC",
    " NC   = N2 Koeffizienten",
    " HC   = HE Koeffizienten",
    "",
    " ASY  = asymmetrische Entsaettigung (nach NEDU)",
    " OC   = Oxygen Correctionfactor (nach NMRC)",
    " BSC  = Buehlmann Shunt Korrektur",
    " O2   = O2 Halbwertszeit, 45 < 02HWZ < 240 min (nach NOAA)",
    " RL   = Rechts-/Links Shunt Korrektur nur N2 NDL Tabelle!",
    " B    = Buehlmann Tabellenkorrektur",
    " LS   = Last Stop: letzte Stopp Tiefe, 1.5 < LS <= 9.0 m",
    " GF   = Gradienten Faktoren GF Hi / Lo, 0 < GF <= 1.0",
    " AR   = Ascent Rate, Aufstiegsrate: 0.05 < AR < 240.0 m / min",
    " AD   = Accelerated Deco (beschleunigte Dekompression mit EAN50, EAN75, EAN98)",
    " TA   = Temperatur Adaption, in 2 Stufen: kuehl <--> kalt",
    " MX   = aktuelle Koeffizientenmatrix, gewichtet fuer Mischgas",
    " LAT  = Latency: Verzoegerung bei Gaswechsel",
    " DI   = Anpassung der Dichte: Suess-/ Salzwasser",
    " TE   = Anpassung der (Wasser-) Temperatur",
    " RS   = RGBM Simulator, reduction factors, CHI 1 - CHI 3",
    " ON   = numerische Loesung EIN",
    " OFF  = numerische Loesung AUS",
    " PDCS = P(DCS), DCS Probability",
    " BPA  = (NMRI) BOX PROFILE AIR!",
    " RE   = Risk Estimators (nur: EOD und OTF!)",
    " %P   = Prozent-Plot, nach: DAN DRA fuer Luft/EANx",
    " BP   = Ball Park, Daumenwerte",
    "",
    " TBM  = Tunnel Bohr Maschine",
    " TBAB = TBM ABORT procedure",
    " PDBR = post-dive Bubble Risk ESTIMATION",
    " HM   = HEAT MAP, fuer TMX/Trimix",
    " CP   = COMEX Procedure fuer BOUNCE DIVES!",
    " SAT  = MT92, N-15 und USN Prozeduren fuer SAT DIVES (1991 & 2018!)",
    " COAB = COmpression ABort Prozedur, nur fuer HELIOX!!",
    " K    = K Value Plan fuer CNS-OT & P-OT",
    " DS   = deco stress indicators  PrT & I (DCIEM)",
    " UMR  = Umrechnungen ueblicher  Druckeinheiten ",
    " CLR  = Clear, Initialisierung aller Variabeln!",
    " !    = zurueck ins Windows",
};

}  // namespace

void HELP_TEXT(Vuno& v) {
  Console& con = v.con();
  // The range loop takes its count from the array, so adding, removing or moving an entry or a
  // page break needs no other change.
  for (const char* text : HELP_LINES) {
    // Only the empty string is a break; an entry of just a blank still prints as a blank line.
    if (*text == '\0') {
      // The prompt comes before the wait, so the user sees it before the console blocks.
      con.line(Layout().t(" ").t(PAGE_WAIT));
      wait_for_enter(con);
    } else {
      // Most entries already begin with a blank, so with the added one they start in the third
      // column.
      con.line(Layout().t(" ").t(text));
    }
  }
}

}  // namespace vuno
