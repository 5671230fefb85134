// The call log and messages family: calls, text and multimedia messages, id lists
// and the one-value answers of the call-log and message services.
#include "ExpectedTables.h"

#include "WSArrayOfCallLogRecord.h"
#include "WSCallLogRecord.h"
#include "WSCollectionOfMMSAddr.h"
#include "WSCollectionOfMMSMessage.h"
#include "WSCollectionOfMMSPart.h"
#include "WSCollectionOfSMSMessage.h"
#include "WSCountOfDeletedCallLogs.h"
#include "WSCountOfDeletedMessages.h"
#include "WSCountOfUpdatedMMSMsgs.h"
#include "WSCountOfUpdatedSMSMsgs.h"
#include "WSLongArray.h"
#include "WSMMSAddr.h"
#include "WSMMSMessage.h"
#include "WSMMSPart.h"
#include "WSSMSMessage.h"
#include "WSUploadPartFileResult.h"

using namespace expected;

namespace {

// Classes whose callers set bits by value state every row's bit.
const Registration messages{{"Messages",
    {
        {EXPECTED_CLASS(WSCallLogRecord), "CallLogRecord", WSShape::Record,
         {text("CachedName").at(1, 0x1),
          text("CachedNumberLabel").at(1, 0x2),
          int32("CachedNumberType").at(1, 0x4),
          text("CityID").at(1, 0x8),
          int64("Date").at(1, 0x10),
          int64("DurationInSec").at(1, 0x20),
          flag("IsNew").at(1, 0x40),
          flag("IsRead").at(1, 0x80),
          text("Name").at(1, 0x100),
          text("Number").at(1, 0x200),
          text("PhoneType").at(1, 0x400),
          int32("Type").at(1, 0x1000),
          int64("_ID").at(1, 0x2000)}},
        {EXPECTED_CLASS(WSArrayOfCallLogRecord), "ArrayOfCallLogRecord", WSShape::ListWrapper,
         {objects("CallLogRecords", "CallLogRecord", "CallLogRecord")}},
        {EXPECTED_CLASS(WSLongArray), "LongArray", WSShape::Record,
         {object("Values", "ArrayOflong")}},
        {EXPECTED_CLASS(WSSMSMessage), "SMSMessage", WSShape::Record,
         {text("Address").at(1, 0x1),
          text("Body").at(1, 0x2),
          int32("C_type").at(1, 0x4),
          text("Callback_number").at(1, 0x8),
          int64("Contact_id").at(1, 0x10),
          text("Cs_id").at(1, 0x20),
          int64("Cs_synced").at(1, 0x40),
          int64("Cs_timestamp").at(1, 0x80),
          int64("Date").at(1, 0x100),
          int64("Date2").at(1, 0x200),
          int64("Date_sent").at(1, 0x400),
          int32("Error_code").at(1, 0x800),
          int32("Exp").at(1, 0x1000),
          int32("Extra").at(1, 0x2000),
          int32("Gid").at(1, 0x4000),
          text("Index_on_sim").at(1, 0x8000),
          flag("Is_cdma_format").at(1, 0x10000),
          flag("Is_evdo").at(1, 0x20000),
          flag("Locked").at(1, 0x40000),
          int64("Persion").at(1, 0x80000),
          int32("Priority").at(1, 0x100000),
          int32("Protocol").at(1, 0x200000),
          flag("Read").at(1, 0x800000),
          flag("Reply_path_present").at(1, 0x400000),
          int64("Report_date").at(1, 0x1000000),
          int32("Sc_toa").at(1, 0x2000000),
          flag("Seen").at(1, 0x8000000),
          text("Service_center").at(1, 0x4000000),
          int32("Sim_slot").at(1, 0x10000000),
          int32("Status").at(1, 0x20000000),
          text("Subject").at(1, 0x80000000),
          int64("Thread_id").at(2, 0x1),
          int32("Toa").at(1, 0x40000000),
          int32("Type").at(2, 0x4),
          int32("Zelto_category").at(2, 0x2),
          int64("_ID").at(2, 0x8)}},
        {EXPECTED_CLASS(WSCollectionOfSMSMessage), "CollectionOfSMSMessage", WSShape::ListWrapper,
         {objects("items", "item", "SMSMessage")}},
        {EXPECTED_CLASS(WSMMSMessage), "MMSMessage", WSShape::Record,
         {text("Ct_cls"), text("Ct_l"), text("Ct_t"), text("D_rpt"), text("D_tm"), text("Date"), text("Date2"),
          text("Exp"), text("M_cls"), text("M_id"), text("M_size"), text("M_type"), object("Mmsaddrs",
          "CollectionOfMMSAddr"), object("Mmsparts", "CollectionOfMMSPart"), text("Msg_box"), text("Phone_type"),
          text("Pri"), text("Read"), text("Read_status"), text("Resp_txt"), text("Retr_st"), text("Retr_txt"),
          text("Retr_txt_cs"), text("Rpt_a"), text("Rr"), text("Sim_slot"), text("St"), text("Sub"),
          text("Sub_cs"), text("Thread_id"), text("Tr_id"), text("V"), text("_ID")}},
        {EXPECTED_CLASS(WSCollectionOfMMSMessage), "CollectionOfMMSMessage", WSShape::ListWrapper,
         {objects("items", "item", "MMSMessage")}},
        {EXPECTED_CLASS(WSMMSAddr), "MMSAddr", WSShape::Record,
         {text("Address"), text("Contact_id"), text("Type")}},
        {EXPECTED_CLASS(WSCollectionOfMMSAddr), "CollectionOfMMSAddr", WSShape::ListWrapper,
         {objects("MMSAddrs", "MMSAddr", "MMSAddr")}},
        {EXPECTED_CLASS(WSMMSPart), "MMSPart", WSShape::Record,
         {text("Chset"), text("Cid"), text("Cl"), text("Ct"), text("Data"), text("Extrauri"), text("Mid"),
          text("Name"), text("Seq"), text("Text"), text("Vcale"), text("Vcals"), text("_ID")}},
        {EXPECTED_CLASS(WSCollectionOfMMSPart), "CollectionOfMMSPart", WSShape::ListWrapper,
         {objects("MMSParts", "MMSPart", "MMSPart")}},
        {EXPECTED_CLASS(WSCountOfDeletedCallLogs), "CountOfDeletedCallLogs", WSShape::TextType,
         {content(WSKind::Int)}},
        {EXPECTED_CLASS(WSCountOfDeletedMessages), "CountOfDeletedMessages", WSShape::TextType,
         {content(WSKind::Int)}},
        {EXPECTED_CLASS(WSCountOfUpdatedSMSMsgs), "CountOfUpdatedSMSMsgs", WSShape::TextType,
         {content(WSKind::Int)}},
        {EXPECTED_CLASS(WSCountOfUpdatedMMSMsgs), "CountOfUpdatedMMSMsgs", WSShape::TextType,
         {content(WSKind::Text)}},
        {EXPECTED_CLASS(WSUploadPartFileResult), "UploadPartFileResult", WSShape::TextType,
         {content(WSKind::Text)}},
    },
    {
        {"WSCallLogRecord", "CachedNumberType", 1, 0x4},
        {"WSCallLogRecord", "Date", 1, 0x10},
        {"WSCallLogRecord", "DurationInSec", 1, 0x20},
        {"WSCallLogRecord", "IsRead", 1, 0x80},
        {"WSCallLogRecord", "Number", 1, 0x200},
        {"WSCallLogRecord", "Type", 1, 0x1000},
        {"WSCallLogRecord", "_ID", 1, 0x2000},
        {"WSArrayOfCallLogRecord", "CallLogRecords", 1, 0x1},
        {"WSLongArray", "Values", 1, 0x1},
        {"WSSMSMessage", "Address", 1, 0x1},
        {"WSSMSMessage", "Body", 1, 0x2},
        {"WSSMSMessage", "Date", 1, 0x100},
        {"WSSMSMessage", "Read", 1, 0x800000},
        {"WSSMSMessage", "Seen", 1, 0x8000000},
        {"WSSMSMessage", "Subject", 1, 0x80000000},
        {"WSSMSMessage", "Thread_id", 2, 0x1},
        {"WSSMSMessage", "Type", 2, 0x4},
        {"WSCollectionOfSMSMessage", "items", 1, 0x1},
    }}};

} // namespace
