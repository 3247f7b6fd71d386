/*
 * Keeps one notice handler for the whole process; installing swaps it, and showing text calls it
 * or drops the text.
 */
#include "Notices.h"

#include <utility>

namespace {

NoticeHandler& CurrentHandler()
{
    static NoticeHandler handler;
    return handler;
}

} // namespace

NoticeHandler SetNoticeHandler(NoticeHandler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}

void ShowMessage(const std::string& text)
{
    if (CurrentHandler()) CurrentHandler()(text);
}
