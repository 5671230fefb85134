#pragma once
// A disk that fills in the middle of a copy: while one lives, a write that
// would take a file of this process past the limit fails with EFBIG (the
// signal the system raises for it is ignored meanwhile). The process's
// previous limit and signal action come back with its end.
#include <csignal>

#include <sys/resource.h>

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousAction = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousAction);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the limit could not be set.
    bool isSet() const { return m_set; }

private:
    rlimit m_previous{};
    void (*m_previousAction)(int) = SIG_DFL;
    bool m_set = false;
};
