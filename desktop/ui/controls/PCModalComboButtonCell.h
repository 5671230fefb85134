#pragma once
// The modal combo button's cell: drawn as the ordinary one.
#include "PCComboButtonCell.h"

class PCModalComboButtonCell : public PCComboButtonCell
{
};
