// The print preview: a window of its own that shows the sheets of a
// laid-out document and prints them, exports them to PDF, zooms and pages.
// It is owned by the window it was opened from (the active window, unless
// the caller names one): it stays in front of that window and closes with
// it, so a preview never outlives the window, nor the login, that opened
// it. It keeps its own copy of the document: later changes of the report do
// not reach it.
#pragma once

#include <memory>
#include <string>

#include "platform/report/layout.h"
#include "platform/report/report_model.h"
#include "platform/win/win_types.h"

namespace yj::report {

// Opens the preview of a document and answers its window. With `modal` the
// call returns when the preview has closed (through the modal seam, so a test
// script answers it without showing anything) and answers the null handle.
// `owner`: the window it belongs to; none named, the active window. A
// document its paper cannot carry (Document::refused: margins that leave no
// room, a page too narrow for the row titles beside a figure column) is
// refused with that text in a message box, and nothing opens.
win::Hwnd ShowPrintPreview(std::shared_ptr<const Document> document, bool modal = false, win::Hwnd owner = {});
// Runs the report (report_engine.h Generate) and previews what it gives.
win::Hwnd PrintPreview(Report& report, bool modal = false, win::Hwnd owner = {});

// The document the last preview opened showed (null before any, and when
// the last one was refused), kept for the tests that compare what two
// commands print: a preview owns its own copy, so this one outlives it.
std::shared_ptr<const Document> LastPreviewedDocument();

}  // namespace yj::report
