#pragma once
// How the launchers of the outside tools talk to the user. The command hands a launcher a
// function that shows a text at once, in a warning box or, for a failure, in an error box; the
// launcher calls it at the moment the text is due (before the tool runs, before a file is read),
// so the user sees each text before the step that follows it. The launchers never show a box
// themselves.
#include <functional>
#include <string>

enum class NoticeKind { Warning, Error };
using ToolNotice = std::function<void(const std::string& text, NoticeKind kind)>;
