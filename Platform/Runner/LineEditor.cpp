/*
 * Fetches command lines from a plain stream or, through libedit, from a terminal. A terminal read
 * starts in `LineEditor::ReadLine`, which calls `el_gets`; libedit then calls back into `Prompt`,
 * `ReadChar` and `Complete`, which find the shared `State` through the client data pointer. Ctrl-C
 * travels as a flag kept by `GameRunner`: `ReadChar` sees it and fails the read, then `ReadLine`
 * takes the flag and prompts again.
 */
#include "Platform/Runner/LineEditor.h"

#include <histedit.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <istream>
#include <ostream>

#include "Platform/Runner/GameRunner.h"
#include "Platform/Runner/ScriptCompletion.h"

namespace platform {

std::optional<std::string> StreamLines::ReadLine(const char* prompt) {
    out_ << prompt << std::flush;
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
    return line;
}

struct LineEditor::State {
    GameRunner& runner;
    EditLine* el = nullptr;
    History* history = nullptr;
    std::string prompt;
    // Bytes of a UTF-8 character read so far.
    unsigned pending = 0;
    // Continuation bytes still to come; 0 means that no character is under way.
    int pendingLeft = 0;

    explicit State(GameRunner& r) : runner(r) {}
};

namespace {

LineEditor::State* StateOf(EditLine* el) {
    void* data = nullptr;
    el_get(el, EL_CLIENTDATA, &data);
    return static_cast<LineEditor::State*>(data);
}

// libedit gets a pointer into `State::prompt`, so that string must stay unchanged while `el_gets`
// runs.
char* Prompt(EditLine* el) {
    return StateOf(el)->prompt.data();
}

// Reads one character for the editor. A Ctrl-C (the stop signal while at the prompt) ends the read
// with an error, which cancels the line; so does a stop signal (SIGTERM).
int ReadChar(EditLine* el, wchar_t* c) {
    LineEditor::State* s = StateOf(el);
    while (true) {
        if (GameRunner::LineCancelRequested() || GameRunner::stopSignal() != 0) return -1;
        unsigned char byte;
        ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n == 0) return 0;
        if (n < 0) {
            // A signal broke off the wait: go back to the flag checks, which decide whether the
            // line ends.
            if (errno == EINTR) continue;
            return -1;
        }
        // UTF-8, decoded by hand (the process keeps the C locale for its numbers).
        if (s->pendingLeft > 0 && (byte & 0xC0) == 0x80) {
            // Each continuation byte adds six bits: C3 A9 starts as 3 with one byte to come, then
            // (3 << 6) | 0x29 gives the character 0xE9.
            s->pending = (s->pending << 6) | (byte & 0x3F);
            if (--s->pendingLeft == 0) {
                *c = static_cast<wchar_t>(s->pending);
                return 1;
            }
            continue;
        }
        // A byte that does not continue the character under way drops that character and is read
        // as a new start.
        s->pendingLeft = 0;
        if (byte < 0x80) {
            *c = static_cast<wchar_t>(byte);
            return 1;
        }
        // The high bits of the lead byte tell how many bytes follow. A stray continuation byte
        // matches none of the three forms and is skipped.
        if ((byte & 0xE0) == 0xC0)
            s->pending = byte & 0x1F, s->pendingLeft = 1;
        else if ((byte & 0xF0) == 0xE0)
            s->pending = byte & 0x0F, s->pendingLeft = 2;
        else if ((byte & 0xF8) == 0xF0)
            s->pending = byte & 0x07, s->pendingLeft = 3;
    }
}

unsigned char Complete(EditLine* el, int) {
    LineEditor::State* s = StateOf(el);
    const LineInfo* info = el_line(el);
    std::string before(info->buffer, static_cast<size_t>(info->cursor - info->buffer));
    ScriptCompletion::Result r = ScriptCompletion::Complete(s->runner.world(), before);
    if (r.candidates.empty()) return CC_REFRESH_BEEP;
    const std::string typed = before.substr(r.start);
    std::string common = ScriptCompletion::CommonPrefix(r.candidates);
    if (r.candidates.size() == 1) {
        const std::string& only = r.candidates.front();
        const bool more = only.ends_with("/") || only.ends_with(".");
        common = only + (more ? "" : " ");
    }
    // With "wai" typed and "wait" the only candidate, the word becomes "wait " with its space. A
    // lone candidate also replaces a word of the same length or longer if it differs.
    if (common.size() > typed.size() || (r.candidates.size() == 1 && common != typed)) {
        el_deletestr(el, static_cast<int>(typed.size()));
        el_insertstr(el, common.c_str());
        return CC_REFRESH;
    }
    // Nothing more to add: list what there is.
    std::fputc('\n', stdout);
    // Of 75 candidates, 60 are listed and the last line says "... and 15 more".
    size_t shown = 0;
    for (const std::string& c : r.candidates) {
        if (shown++ == 60) {
            std::fprintf(stdout, "... and %zu more\n", r.candidates.size() - 60);
            break;
        }
        std::fprintf(stdout, "  %s\n", c.c_str());
    }
    std::fflush(stdout);
    return CC_REDISPLAY;
}

}  // namespace

bool LineEditor::Usable() {
    return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
}

// libedit keeps the address of the `State`, which stays put because it is held on the heap.
LineEditor::LineEditor(GameRunner& runner) : state_(std::make_unique<State>(runner)) {
    State& s = *state_;
    s.el = el_init("game", stdin, stdout, stderr);
    s.history = history_init();
    HistEvent ev;
    history(s.history, &ev, H_SETSIZE, 500);
    history(s.history, &ev, H_SETUNIQUE, 1);
    el_set(s.el, EL_CLIENTDATA, &s);
    el_set(s.el, EL_EDITOR, "emacs");
    el_set(s.el, EL_PROMPT, &Prompt);
    el_set(s.el, EL_HIST, history, s.history);
    el_set(s.el, EL_GETCFN, &ReadChar);
    el_set(s.el, EL_ADDFN, "game-complete", "complete the word under the cursor", &Complete);
    el_set(s.el, EL_BIND, "^I", "game-complete", nullptr);
}

LineEditor::~LineEditor() {
    // The editor was given the history to use, so it is closed before the history is freed.
    if (state_->el) el_end(state_->el);
    if (state_->history) history_end(state_->history);
}

std::optional<std::string> LineEditor::ReadLine(const char* prompt) {
    State& s = *state_;
    s.prompt = prompt;
    while (true) {
        GameRunner::SetAtPrompt(true);
        int count = 0;
        const char* line = el_gets(s.el, &count);
        GameRunner::SetAtPrompt(false);
        // Asked before the check for a missing line: a cancelled read also returns none and would
        // otherwise count as the end of input.
        if (GameRunner::TakeLineCancel()) {
            // Ctrl-C: the line is dropped and a new prompt comes.
            std::fputs("^C\n", stdout);
            std::fflush(stdout);
            el_reset(s.el);
            if (GameRunner::stopSignal() != 0) return std::nullopt;
            continue;
        }
        if (!line || count <= 0) {
            std::fputc('\n', stdout);
            return std::nullopt;
        }
        std::string text(line, static_cast<size_t>(count));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // Blank lines are returned to the caller but kept out of the history.
        if (text.find_first_not_of(" \t") != std::string::npos) {
            HistEvent ev;
            history(s.history, &ev, H_ENTER, text.c_str());
        }
        return text;
    }
}

}  // namespace platform
