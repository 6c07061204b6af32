#include "common/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace common {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct Vector {
    const char* what;
    std::string message;
    std::string_view digest;
};

// The examples of FIPS 180-4 and its companion vectors, and messages whose padding falls at each edge of
// a block: 55 bytes leave just room for the length, 56 to 63 push it into a block of its own.
TEST(Sha256, GivesTheStandardsDigests) {
    const Vector vectors[] = {
        {"the empty message", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"896 bits",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {"a million a's", std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"55 a's", std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {"56 a's", std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {"63 a's", std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {"64 a's", std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {"65 a's", std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {"120 a's", std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    };
    for (const auto& v : vectors) EXPECT_EQ(sha256Hex(bytesOf(v.message)), v.digest) << v.what;
}

// A message fed in pieces of any size, including empty ones and pieces that cross blocks, has the digest
// of the whole.
TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    const std::string million(1000000, 'a');
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{63}, std::size_t{64},
                                    std::size_t{65}, std::size_t{4096}}) {
        Sha256 sha;
        for (std::size_t at = 0; at < million.size(); at += piece) {
            sha.update(bytesOf(std::string_view(million).substr(at, piece)));
            sha.update({});
        }
        const Sha256::Digest digest = sha.finish();
        Sha256 whole;
        whole.update(bytesOf(million));
        EXPECT_EQ(digest, whole.finish()) << "pieces of " << piece;
    }
}

}  // namespace
}  // namespace common
