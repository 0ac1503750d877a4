#include "app/RequestGate.h"

#include "app/CommandLine.h"

namespace snipvault {

std::string RequestGate::take(const std::string& line) {
    if (m_handler) return m_handler(line);
    if (line == "show") {
        m_show = true;
        return answerLine(Answer::Ok, line);
    }
    if (line == "quit") {
        m_quit = true;
        return answerLine(Answer::QuitOnceStarted, line);
    }
    return answerLine(Answer::Starting, line);
}

void RequestGate::open(Handler handler, std::function<void()> quit) {
    m_handler = std::move(handler);
    // A request that comes while these run goes to the handler, as any later one.
    if (m_quit) {
        quit();
    } else if (m_show) {
        m_handler("show");
    }
    m_show = m_quit = false;
}

} // namespace snipvault
