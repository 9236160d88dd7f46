/*
 * Defines the value that carries a status code together with its finished message, and the hash of
 * templates it draws on. The two types depend on each other: the hash is keyed by CODES, and
 * CJCode holds the hash as a static member shared by its objects. A caller constructs or sets an
 * object with a code and its arguments, then reads code and message; after a lookup that found no
 * template, code no longer tells the number that was asked for.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <exception>

// A forward declaration is enough for the static member in CJCode, while the hash itself needs
// CJCode complete, as its key type is nested there.
class CodetoMessageHash;

// An engine status code with its message, filled from the code's template. Used as a
// value; never thrown.
class CJCode : public std::exception
{
public:
    // The status codes that have a template.
    enum CODES : int {
        // An N before the digits marks a negative number, as CODE_N3 is -3; the other names carry
        // their number unchanged.
        CODE_N3 = -3, CODE_N2 = -2, CODE_N1 = -1, CODE_0 = 0, CODE_1 = 1,
        CODE_3 = 3, CODE_4 = 4, CODE_5 = 5, CODE_6 = 6, CODE_7 = 7,
        CODE_8 = 8, CODE_9 = 9, CODE_10 = 10, CODE_11 = 11, CODE_12 = 12,
        CODE_13 = 13, CODE_14 = 14, CODE_15 = 15, CODE_16 = 16, CODE_17 = 17,
        // The numbers are not continuous: 18 and 19 are absent here, as 2 is above, so a range
        // test cannot tell whether a code is known.
        CODE_20 = 20, CODE_21 = 21, CODE_22 = 22, CODE_23 = 23, CODE_24 = 24,
        CODE_25 = 25, CODE_26 = 26, CODE_27 = 27, CODE_28 = 28, CODE_29 = 29,
        CODE_30 = 30, CODE_31 = 31, CODE_32 = 32, CODE_33 = 33, CODE_34 = 34,
        CODE_35 = 35, CODE_36 = 36, CODE_37 = 37, CODE_38 = 38, CODE_39 = 39,
        CODE_43 = 43, CODE_44 = 44, CODE_45 = 45, CODE_46 = 46, CODE_47 = 47,
        CODE_48 = 48, CODE_49 = 49, CODE_50 = 50, CODE_51 = 51, CODE_52 = 52,
        CODE_53 = 53, CODE_54 = 54, CODE_55 = 55, CODE_100 = 100, CODE_101 = 101,
        CODE_102 = 102, CODE_103 = 103, CODE_104 = 104, CODE_105 = 105, CODE_106 = 106,
        CODE_107 = 107, CODE_108 = 108, CODE_109 = 109, CODE_110 = 110, CODE_111 = 111,
        CODE_112 = 112, CODE_113 = 113, CODE_114 = 114, CODE_115 = 115, CODE_116 = 116,
        CODE_2001 = 2001, CODE_2002 = 2002, CODE_4000 = 4000, CODE_4001 = 4001, CODE_4002 = 4002,
        // CODE_4004 is the number CFipsUtil::setFipsMode returns when the library refuses FIPS
        // mode.
        CODE_4003 = 4003, CODE_4004 = 4004, CODE_4005 = 4005, CODE_4006 = 4006, CODE_4007 = 4007,
        CODE_5000 = 5000, CODE_5001 = 5001, CODE_5002 = 5002, CODE_5003 = 5003, CODE_5004 = 5004,
        CODE_5005 = 5005, CODE_5006 = 5006, CODE_5007 = 5007, CODE_5008 = 5008, CODE_5009 = 5009,
        CODE_5010 = 5010, CODE_5011 = 5011, CODE_5012 = 5012, CODE_5013 = 5013, CODE_5014 = 5014,
        CODE_5015 = 5015, CODE_5016 = 5016, CODE_5017 = 5017, CODE_5018 = 5018, CODE_5019 = 5019,
        // 5023, 5027 and 5032 have no enumerator in this run.
        CODE_5020 = 5020, CODE_5021 = 5021, CODE_5022 = 5022, CODE_5024 = 5024, CODE_5025 = 5025,
        CODE_5026 = 5026, CODE_5028 = 5028, CODE_5029 = 5029, CODE_5030 = 5030, CODE_5031 = 5031,
        CODE_5033 = 5033, CODE_5034 = 5034, CODE_5035 = 5035, CODE_5036 = 5036, CODE_5037 = 5037,
        CODE_5038 = 5038, CODE_5039 = 5039, CODE_5040 = 5040, CODE_5041 = 5041, CODE_5042 = 5042,
        CODE_5043 = 5043, CODE_5044 = 5044, CODE_5045 = 5045, CODE_5046 = 5046, CODE_5047 = 5047,
        CODE_5048 = 5048, CODE_5049 = 5049, CODE_5050 = 5050, CODE_5051 = 5051, CODE_5052 = 5052,
        CODE_5053 = 5053, CODE_5054 = 5054, CODE_5055 = 5055, CODE_5056 = 5056, CODE_5064 = 5064,
        CODE_5065 = 5065, CODE_5066 = 5066, CODE_5067 = 5067, CODE_5068 = 5068, CODE_5069 = 5069,
        CODE_5070 = 5070, CODE_5071 = 5071, CODE_5072 = 5072, CODE_5073 = 5073, CODE_5074 = 5074,
        CODE_5075 = 5075, CODE_5076 = 5076, CODE_5077 = 5077, CODE_5078 = 5078, CODE_5079 = 5079,
        CODE_5080 = 5080, CODE_5081 = 5081, CODE_5082 = 5082, CODE_5083 = 5083, CODE_5084 = 5084,
        CODE_5085 = 5085, CODE_5087 = 5087, CODE_5088 = 5088, CODE_5090 = 5090, CODE_5091 = 5091,
        CODE_5101 = 5101, CODE_5102 = 5102, CODE_5103 = 5103, CODE_5104 = 5104, CODE_5105 = 5105,
        CODE_5106 = 5106, CODE_5107 = 5107, CODE_5108 = 5108, CODE_5109 = 5109, CODE_5110 = 5110,
        CODE_5111 = 5111, CODE_5112 = 5112, CODE_5113 = 5113, CODE_5114 = 5114, CODE_5115 = 5115,
        CODE_5116 = 5116, CODE_5117 = 5117, CODE_5156 = 5156, CODE_5157 = 5157, CODE_5197 = 5197,
        CODE_5198 = 5198, CODE_5199 = 5199, CODE_5200 = 5200, CODE_5202 = 5202, CODE_5203 = 5203,
        CODE_5204 = 5204, CODE_5351 = 5351, CODE_5352 = 5352, CODE_5353 = 5353, CODE_5354 = 5354,
        CODE_5355 = 5355, CODE_5356 = 5356, CODE_5357 = 5357, CODE_5358 = 5358, CODE_5359 = 5359,
        CODE_5360 = 5360, CODE_5391 = 5391, CODE_5401 = 5401, CODE_5402 = 5402, CODE_5403 = 5403,
        CODE_5405 = 5405, CODE_5406 = 5406, CODE_5407 = 5407, CODE_5408 = 5408, CODE_5409 = 5409,
        CODE_5410 = 5410, CODE_5411 = 5411, CODE_5412 = 5412, CODE_5413 = 5413, CODE_5414 = 5414,
        CODE_5415 = 5415, CODE_5416 = 5416, CODE_5419 = 5419, CODE_5420 = 5420, CODE_5421 = 5421,
        CODE_5422 = 5422, CODE_5451 = 5451, CODE_5452 = 5452, CODE_5460 = 5460, CODE_5601 = 5601,
        CODE_5602 = 5602, CODE_5603 = 5603, CODE_5604 = 5604, CODE_5605 = 5605, CODE_5606 = 5606,
        CODE_5607 = 5607, CODE_5608 = 5608, CODE_5609 = 5609, CODE_5610 = 5610, CODE_5701 = 5701,
        CODE_5702 = 5702, CODE_5703 = 5703, CODE_5704 = 5704, CODE_5706 = 5706, CODE_5707 = 5707,
        // UnknownCode, 8000, falls between this block, which ends at 7017, and the one from 9000,
        // so it matches no enumerator.
        CODE_7004 = 7004, CODE_7005 = 7005, CODE_7006 = 7006, CODE_7007 = 7007, CODE_7008 = 7008,
        CODE_7009 = 7009, CODE_7010 = 7010, CODE_7011 = 7011, CODE_7012 = 7012, CODE_7013 = 7013,
        CODE_7014 = 7014, CODE_7015 = 7015, CODE_7016 = 7016, CODE_7017 = 7017, CODE_9000 = 9000,
        CODE_9001 = 9001, CODE_9002 = 9002, CODE_9003 = 9003, CODE_9004 = 9004, CODE_9050 = 9050,
        CODE_9051 = 9051, CODE_9052 = 9052, CODE_9053 = 9053, CODE_9054 = 9054, CODE_9055 = 9055,
        CODE_9056 = 9056, CODE_9070 = 9070, CODE_9071 = 9071, CODE_9072 = 9072, CODE_9081 = 9081,
        CODE_9082 = 9082, CODE_9083 = 9083, CODE_9084 = 9084, CODE_9090 = 9090, CODE_9091 = 9091,
        CODE_9092 = 9092, CODE_9093 = 9093, CODE_9094 = 9094, CODE_9096 = 9096, CODE_9097 = 9097,
        CODE_9098 = 9098, CODE_9099 = 9099, CODE_9100 = 9100, CODE_9101 = 9101, CODE_9102 = 9102,
        CODE_9103 = 9103, CODE_9104 = 9104, CODE_9105 = 9105, CODE_9106 = 9106, CODE_9107 = 9107,
        CODE_9150 = 9150, CODE_9151 = 9151, CODE_9152 = 9152, CODE_9153 = 9153, CODE_9154 = 9154,
        CODE_9155 = 9155, CODE_9156 = 9156, CODE_9157 = 9157, CODE_9158 = 9158, CODE_9160 = 9160,
        CODE_9161 = 9161, CODE_9200 = 9200, CODE_9201 = 9201, CODE_9202 = 9202, CODE_9203 = 9203,
        CODE_9204 = 9204, CODE_9205 = 9205, CODE_9206 = 9206, CODE_9250 = 9250, CODE_9300 = 9300,
        // A code added here also needs a template in CodetoMessageHash; until it has one, setCode
        // answers with 8000.
        CODE_9301 = 9301, CODE_9302 = 9302,
    };

    // The code of an object whose code has no template.
    static constexpr int UnknownCode = 8000;

    CJCode();
    // Cannot report a missing template itself; the caller sees it from code() being 8000.
    CJCode(int code, const QStringList &args);
    // Declaring the copy operations means no move is generated, so moving an object copies it;
    // QString's implicit sharing keeps that cheap.
    CJCode(const CJCode &other);
    CJCode &operator=(const CJCode &other);
    ~CJCode() override;

    int code() const;
    QString message() const;

    // False when the code has no template: the object then holds 8000 and an empty message.
    bool setCode(int code, QStringList &args);
    bool setCode(int code, const QString &arg);

    // Fits args to the markers %1..%n of message: missing ones become "<none>" in the
    // returned text, surplus arguments are removed from args.
    static QString padArguments(const QString &message, QStringList &args);
    // The fixed text for the exit status of a component update.
    static QString returnCodeMessage(int returnCode);

    // It is filled by a constructor at start-up, so a CJCode made by a static initialiser in
    // another unit may find it still empty.
    static const CodetoMessageHash hashDictionary;

private:
    // Holds the finished text, not the template: the arguments cannot be changed later without
    // setting the code again.
    QString m_message;
    // The initialiser covers the default constructor, which sets only the message.
    int m_code = UnknownCode;
};

// Engine status code to message template; its constructor fills it.
class CodetoMessageHash : public QHash<CJCode::CODES, QString>
{
public:
    // Runs once for hashDictionary; any further instance would build its own table.
    CodetoMessageHash();
};
