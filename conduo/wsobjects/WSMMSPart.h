#pragma once
// One part of a multimedia message.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSMMSPart)

#define WSMMSPART_FIELDS(F) \
    F(WSText, Chset,    setChset,    "Chset")    \
    F(WSText, Cid,      setCid,      "Cid")      \
    F(WSText, Cl,       setCl,       "Cl")       \
    F(WSText, Ct,       setCt,       "Ct")       \
    F(WSText, Data,     setData,     "Data")     \
    F(WSText, Extrauri, setExtrauri, "Extrauri") \
    F(WSText, Mid,      setMid,      "Mid")      \
    F(WSText, Name,     setName,     "Name")     \
    F(WSText, Seq,      setSeq,      "Seq")      \
    F(WSText, Text,     setText,     "Text")     \
    F(WSText, Vcale,    setVcale,    "Vcale")    \
    F(WSText, Vcals,    setVcals,    "Vcals")    \
    F(WSText, _ID,      set_ID,      "_ID")

class WSMMSPart : public WSObject
{
    WS_RECORD(WSMMSPart, WSMMSPART_FIELDS)

public:
    WS_BITMAP(1)

    // What callers call ID is the field _ID: there is no element "ID", and the phone
    // refuses a body holding an element its record lacks.
    QString ID() const { return _ID(); }
    void setID(const QString& value) { set_ID(value); }
};
