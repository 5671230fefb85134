#pragma once
// One multimedia message with its addresses and parts.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMMSAddr)
WS_DECLARE_CLASS(WSCollectionOfMMSPart)
WS_DECLARE_CLASS(WSMMSMessage)

#define WSMMSMESSAGE_FIELDS(F) \
    F(WSText,                       Ct_cls,      setCt_cls,      "Ct_cls")      \
    F(WSText,                       Ct_l,        setCt_l,        "Ct_l")        \
    F(WSText,                       Ct_t,        setCt_t,        "Ct_t")        \
    F(WSText,                       D_rpt,       setD_rpt,       "D_rpt")       \
    F(WSText,                       D_tm,        setD_tm,        "D_tm")        \
    F(WSText,                       Date,        setDate,        "Date")        \
    F(WSText,                       Date2,       setDate2,       "Date2")       \
    F(WSText,                       Exp,         setExp,         "Exp")         \
    F(WSText,                       M_cls,       setM_cls,       "M_cls")       \
    F(WSText,                       M_id,        setM_id,        "M_id")        \
    F(WSText,                       M_size,      setM_size,      "M_size")      \
    F(WSText,                       M_type,      setM_type,      "M_type")      \
    F(WSObj<WSCollectionOfMMSAddr>, Mmsaddrs,    setMmsaddrs,    "Mmsaddrs")    \
    F(WSObj<WSCollectionOfMMSPart>, Mmsparts,    setMmsparts,    "Mmsparts")    \
    F(WSText,                       Msg_box,     setMsg_box,     "Msg_box")     \
    F(WSText,                       Phone_type,  setPhone_type,  "Phone_type")  \
    F(WSText,                       Pri,         setPri,         "Pri")         \
    F(WSText,                       Read,        setRead,        "Read")        \
    F(WSText,                       Read_status, setRead_status, "Read_status") \
    F(WSText,                       Resp_txt,    setResp_txt,    "Resp_txt")    \
    F(WSText,                       Retr_st,     setRetr_st,     "Retr_st")     \
    F(WSText,                       Retr_txt,    setRetr_txt,    "Retr_txt")    \
    F(WSText,                       Retr_txt_cs, setRetr_txt_cs, "Retr_txt_cs") \
    F(WSText,                       Rpt_a,       setRpt_a,       "Rpt_a")       \
    F(WSText,                       Rr,          setRr,          "Rr")          \
    F(WSText,                       Sim_slot,    setSim_slot,    "Sim_slot")    \
    F(WSText,                       St,          setSt,          "St")          \
    F(WSText,                       Sub,         setSub,         "Sub")         \
    F(WSText,                       Sub_cs,      setSub_cs,      "Sub_cs")      \
    F(WSText,                       Thread_id,   setThread_id,   "Thread_id")   \
    F(WSText,                       Tr_id,       setTr_id,       "Tr_id")       \
    F(WSText,                       V,           setV,           "V")           \
    F(WSText,                       _ID,         set_ID,         "_ID")

class WSMMSMessage : public WSObject
{
    WS_RECORD(WSMMSMessage, WSMMSMESSAGE_FIELDS)

public:
    WS_BITMAP(1)
    WS_BITMAP(2)

    // What callers call ID is the field _ID: there is no element "ID", and the phone
    // refuses a body holding an element its record lacks.
    QString ID() const { return _ID(); }
    void setID(const QString& value) { set_ID(value); }
};
