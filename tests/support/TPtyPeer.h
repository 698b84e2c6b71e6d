#pragma once
#include <string>
#include <vector>

// A pseudo-terminal pair for one test: the driver opens the unit's port
// path, which is linked to the pair's slave side under the board root; the
// test talks to the master side.
class TPtyPeer {
public:
    TPtyPeer(const std::string& boardRoot, const char* unitPort);
    ~TPtyPeer();
    TPtyPeer(const TPtyPeer&) = delete;
    TPtyPeer& operator=(const TPtyPeer&) = delete;

    bool Ok() const { return m_master >= 0; }
    int Master() const { return m_master; }
    const std::string& SlaveName() const { return m_slaveName; }
    void Send(const std::vector<unsigned char>& bytes);
    // The master side goes away, as a host that disconnects.
    void Hangup();
    // Reads what arrives until n bytes came or ms passed with nothing new.
    std::vector<unsigned char> Receive(size_t n, int ms);

private:
    int m_master = -1;
    int m_slave = -1;  // kept open so the pair stays up between the driver's opens
    std::string m_slaveName;
};
