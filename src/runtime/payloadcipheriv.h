#pragma once

// Initialisation vector of the payload file cipher (AES-256-CBC). The engine deciphers
// payload files with the same vector, so both sides include this one header; a change
// here is a change of the payload file format.
// Plain C++ on purpose: the engine stand-in includes it without Qt.
inline constexpr unsigned char g_payloadCipherIv[16] = {
    0x9f, 0xf4, 0xf9, 0x12, 0x2d, 0x94, 0xee, 0xa5,
    0xd6, 0x31, 0xb1, 0x9a, 0x88, 0xfd, 0xee, 0xff
};
inline constexpr int g_payloadCipherIvSize = sizeof(g_payloadCipherIv);
