// Certificates are verified: a TLS listener on 127.0.0.1 with a certificate
// made here answers a request when that certificate is trusted through the
// setting, and the same request fails without it.
#include "FotaCheckinFixture.h"

#include "FOTAHttp.h"

#include <QFile>
#include <QTemporaryDir>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace FotaCheckinTest;

namespace {

// A self-signed certificate for IP 127.0.0.1 and its key, in PEM.
struct Identity
{
    QByteArray certificate;
    QByteArray key;
};

Identity makeIdentity()
{
    Identity identity;
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(certificate, key, EVP_sha256());

    BIO* out = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(out, certificate);
    char* data = nullptr;
    long size = BIO_get_mem_data(out, &data);
    identity.certificate = QByteArray(data, qsizetype(size));
    BIO_free(out);
    out = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    size = BIO_get_mem_data(out, &data);
    identity.key = QByteArray(data, qsizetype(size));
    BIO_free(out);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return identity;
}

// Answers every TLS connection's one request with 200 and "{}"; connections
// whose handshake fails are closed.
class TlsListener
{
public:
    explicit TlsListener(const Identity& identity)
    {
        m_context = SSL_CTX_new(TLS_server_method());
        BIO* certificate = BIO_new_mem_buf(identity.certificate.constData(), int(identity.certificate.size()));
        X509* x509 = PEM_read_bio_X509(certificate, nullptr, nullptr, nullptr);
        SSL_CTX_use_certificate(m_context, x509);
        X509_free(x509);
        BIO_free(certificate);
        BIO* keyBio = BIO_new_mem_buf(identity.key.constData(), int(identity.key.size()));
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
        SSL_CTX_use_PrivateKey(m_context, key);
        EVP_PKEY_free(key);
        BIO_free(keyBio);

        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_fd, 8);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~TlsListener()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
        SSL_CTX_free(m_context);
    }

    int port() const { return m_port; }
    int answered() const { return m_answered.load(); }

private:
    void serve()
    {
        for (;;) {
            const int connection = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                return;
            SSL* ssl = SSL_new(m_context);
            SSL_set_fd(ssl, connection);
            if (SSL_accept(ssl) == 1) {
                QByteArray request;
                char chunk[4096];
                qsizetype headEnd = -1;
                qint64 length = 0;
                while (headEnd < 0 || request.size() < headEnd + 4 + length) {
                    const int received = SSL_read(ssl, chunk, sizeof chunk);
                    if (received <= 0)
                        break;
                    request.append(chunk, received);
                    if (headEnd < 0 && (headEnd = request.indexOf("\r\n\r\n")) >= 0) {
                        const QByteArray head = request.left(headEnd).toLower();
                        const qsizetype at = head.indexOf("content-length: ");
                        length = at < 0 ? 0 : head.mid(at + 16).split('\r').first().toLongLong();
                    }
                }
                static const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
                if (SSL_write(ssl, reply, int(sizeof reply - 1)) > 0)
                    m_answered.fetch_add(1);
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            ::close(connection);
        }
    }

    SSL_CTX* m_context = nullptr;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<int> m_answered{0};
    std::thread m_thread;
};

class TlsVerification : public Fixture
{
};

TEST_F(TlsVerification, aTrustedCertificateIsAcceptedAndAnUnknownOneRefused)
{
    const Identity identity = makeIdentity();
    ASSERT_FALSE(identity.certificate.isEmpty());
    QTemporaryDir folder;
    const QString pem = folder.filePath("trusted.pem");
    QFile file(pem);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(identity.certificate);
    file.close();

    TlsListener listener(identity);
    const QString url = QStringLiteral("https://127.0.0.1:%1/zeltofotacheckin/rest/checkin").arg(listener.port());

    const FOTAHttp::Response refused = FOTAHttp::post(url, "{}", {}, 5, 0);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.isEmpty());
    EXPECT_EQ(listener.answered(), 0);

    OBLUserDefaults::setObject(FOTAServiceSettings::trustedCertificatesKey, pem);
    const FOTAHttp::Response accepted = FOTAHttp::post(url, "{}", {}, 5, 0);
    EXPECT_EQ(accepted.status, 200) << accepted.error.toStdString();
    EXPECT_EQ(accepted.body, "{}");
    EXPECT_EQ(listener.answered(), 1);
}

} // namespace
