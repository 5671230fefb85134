#pragma once
// One text message. The person column travels as "Persion". Callers set the bits
// of WSSMSMESSAGE_BITS by value; the other fields take the free bits.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSSMSMessage)

#define WSSMSMESSAGE_FIELDS(F) \
    F(WSText,     Address,            setAddress,            "Address")            \
    F(WSText,     Body,               setBody,               "Body")               \
    F(WSInt,      C_type,             setC_type,             "C_type")             \
    F(WSText,     Callback_number,    setCallback_number,    "Callback_number")    \
    F(WSLongLong, Contact_id,         setContact_id,         "Contact_id")         \
    F(WSText,     Cs_id,              setCs_id,              "Cs_id")              \
    F(WSLongLong, Cs_synced,          setCs_synced,          "Cs_synced")          \
    F(WSLongLong, Cs_timestamp,       setCs_timestamp,       "Cs_timestamp")       \
    F(WSLongLong, Date,               setDate,               "Date")               \
    F(WSLongLong, Date2,              setDate2,              "Date2")              \
    F(WSLongLong, Date_sent,          setDate_sent,          "Date_sent")          \
    F(WSInt,      Error_code,         setError_code,         "Error_code")         \
    F(WSInt,      Exp,                setExp,                "Exp")                \
    F(WSInt,      Extra,              setExtra,              "Extra")              \
    F(WSInt,      Gid,                setGid,                "Gid")                \
    F(WSText,     Index_on_sim,       setIndex_on_sim,       "Index_on_sim")       \
    F(WSBool,     Is_cdma_format,     setIs_cdma_format,     "Is_cdma_format")     \
    F(WSBool,     Is_evdo,            setIs_evdo,            "Is_evdo")            \
    F(WSBool,     Locked,             setLocked,             "Locked")             \
    F(WSLongLong, Persion,            setPersion,            "Persion")            \
    F(WSInt,      Priority,           setPriority,           "Priority")           \
    F(WSInt,      _Protocol,          set_Protocol,          "Protocol")           \
    F(WSBool,     Read,               setRead,               "Read")               \
    F(WSBool,     Reply_path_present, setReply_path_present, "Reply_path_present") \
    F(WSLongLong, Report_date,        setReport_date,        "Report_date")        \
    F(WSInt,      Sc_toa,             setSc_toa,             "Sc_toa")             \
    F(WSBool,     Seen,               setSeen,               "Seen")               \
    F(WSText,     Service_center,     setService_center,     "Service_center")     \
    F(WSInt,      Sim_slot,           setSim_slot,           "Sim_slot")           \
    F(WSInt,      Status,             setStatus,             "Status")             \
    F(WSText,     Subject,            setSubject,            "Subject")            \
    F(WSLongLong, Thread_id,          setThread_id,          "Thread_id")          \
    F(WSInt,      Toa,                setToa,                "Toa")                \
    F(WSInt,      Type,               setType,               "Type")               \
    F(WSInt,      Zelto_category,     setZelto_category,     "Zelto_category")     \
    F(WSLongLong, _ID,                set_ID,                "_ID")

#define WSSMSMESSAGE_BITS(B) \
    B(Address,   1, 0x1)        \
    B(Body,      1, 0x2)        \
    B(Date,      1, 0x100)      \
    B(Read,      1, 0x800000)   \
    B(Seen,      1, 0x8000000)  \
    B(Subject,   1, 0x80000000) \
    B(Thread_id, 2, 0x1)        \
    B(Type,      2, 0x4)

class WSSMSMessage : public WSObject
{
    WS_RECORD(WSSMSMessage, WSSMSMESSAGE_FIELDS)

public:
    WS_BITMAP(1)
    WS_BITMAP(2)

    // What callers call ID is the field _ID: there is no element "ID", and the phone
    // refuses a body holding an element its record lacks.
    qint64 ID() const { return _ID(); }
    void setID(qint64 value) { set_ID(value); }
};
