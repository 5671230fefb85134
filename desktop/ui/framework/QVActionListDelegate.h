#pragma once
// What the action list tells about a pressed button: the receiver reads
// the button's tag (the action code) and does the work.
class QVCheckButn;

class QVActionListDelegate
{
public:
    virtual ~QVActionListDelegate() = default;
    virtual void downAction(QVCheckButn* button) = 0;
};
