#pragma once

#include <QString>

struct AppContext;
struct ShiftSlip;

// A shift slip goes out: written as shiftslip.txt beside the receipt files (always: it is the
// shift's document), then printed where receipts go. With receipts off ("结账完打印小票"
// unticked) it is printed only when the station names a printer of its own (a receipt printer
// or a printer by name); otherwise the log says so, and for an X slip, which the cashier asked
// to print, the cashier is told where the file is. What fails is told and never undoes the
// handover. True when the slip was printed.
bool OutputShiftSlip(AppContext& context, const ShiftSlip& slip);
