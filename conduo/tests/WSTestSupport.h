#pragma once
// Helpers shared by the web-service object tests.
#include "OBLError.h"
#include "WSObject.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <WebServiceNamespace.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

// The start of every written document and the declarations of its root.
#define WS_DECLARATION R"(<?xml version="1.0" encoding="UTF-8"?>)"
#define WS_NAMESPACES R"( xmlns="urn:pavex:ruv:webservices" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")"

inline std::unique_ptr<WSXMLElement> parseXML(const QByteArray& xml)
{
    OBLError error;
    std::unique_ptr<WSXMLElement> root = WSXMLDocument::rootElementWithData(xml, &error);
    EXPECT_TRUE(root) << qPrintable(error.localizedDescription()) << " in " << xml.constData();
    return root;
}

// Reads a record of class T from a document's root element.
template <class T>
std::shared_ptr<T> readXML(const QByteArray& xml)
{
    std::unique_ptr<WSXMLElement> root = parseXML(xml);
    if (!root)
        return nullptr;
    OBLError error;
    std::shared_ptr<T> object = T::initFromXML(*root, &error);
    EXPECT_TRUE(object) << qPrintable(error.localizedDescription());
    return object;
}

// The bytes of a request body whose root is the object written under `name`;
// written straight from the object, the document is the same.
inline QByteArray writeXML(const WSObject& object, const char* name)
{
    const QString elementName = QString::fromLatin1(name);
    const QByteArray written = WSXMLDocument::XMLDataWithRootElement(*object.toXML(elementName));
    EXPECT_EQ(object.toXMLDocument(elementName).toStdString(), written.toStdString());
    return written;
}

inline QByteArray fixture(const char* fileName)
{
    QFile file(QStringLiteral(CONDUO_FIXTURES_DIR "/") + QString::fromLatin1(fileName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName;
    return file.readAll();
}

inline QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}
