#include "QVHomeSummaryViewController.h"
