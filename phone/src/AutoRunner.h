#pragma once
// Runs one function when made and another when it goes away.
#include <boost/function.hpp>

namespace com_pavex_ruv {

class AutoRunner {
public:
    AutoRunner(const boost::function<void()>& entry, const boost::function<void()>& exit);
    virtual ~AutoRunner();
    AutoRunner(const AutoRunner&) = delete;
    AutoRunner& operator=(const AutoRunner&) = delete;

    static const boost::function<void()> NOOP;

private:
    boost::function<void()> exitFunc;
};

} // namespace com_pavex_ruv
