// The window's root for page tests: it takes every view path a page asks
// for and starts nothing. The real one, made on the first rewrite of the
// view path, starts watching for phones and with it the debug bridge's
// server, which outlives the test's home.
#pragma once

#include "OBLSingleton.h"
#include "OBLViewController.h"
#include "QVMainViewController.h"

class PathTakingMainView : public QVMainViewController
{
public:
    bool setViewPath() override { return true; }
};

// Puts a PathTakingMainView in the root's place for its lifetime.
class PathTakingMainViewScope
{
public:
    PathTakingMainViewScope()
    {
        OBLSingleton<QVMainViewController>::replace(OBLViewController::make<PathTakingMainView>());
    }
    ~PathTakingMainViewScope() { OBLSingleton<QVMainViewController>::reset(); }
    PathTakingMainViewScope(const PathTakingMainViewScope&) = delete;
    PathTakingMainViewScope& operator=(const PathTakingMainViewScope&) = delete;
};
