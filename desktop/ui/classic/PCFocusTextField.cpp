#include "PCFocusTextField.h"

PCFocusTextField::PCFocusTextField(QWidget* parent) : QLineEdit(parent) {}
