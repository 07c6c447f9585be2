#pragma once

#include <juce_core/juce_core.h>

#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

/**
    Writes zip archives byte by byte, for archives that no well-behaved tool would make:
    symbolic-link entries, hostile names, wrong CRCs, damaged data.
*/
namespace zip_bytes
{
    struct Entry
    {
        enum class Type { file, folder, link };

        juce::String name;
        juce::String content;               // the data, or a link's target
        Type type = Type::file;
        bool deflate = false;
        std::optional<juce::uint32> crc;    // written instead of the true CRC
        std::string rawName;                // the name's bytes as they stand, instead of name in UTF-8
        juce::uint16 flags = 0;             // general-purpose flags (bit 11: the name is UTF-8)
        juce::int64 zeroBytes = 0;          // when set: that many zero bytes, deflated, instead of content
        std::string bytes;                  // when set: the data's bytes as they stand, instead of content
        std::optional<juce::uint32> declaredSize;   // written as the uncompressed size instead of the true one

        /** When set, no local record of its own: the directory record points at that
            earlier entry's local header (plus recordOffset bytes) and data. With no
            offset, the sizes and CRC are that entry's. */
        int sharesRecordOf = -1;
        juce::uint32 recordOffset = 0;
    };

    /** What the local header and the directory record of one entry both hold. */
    struct Record
    {
        juce::uint32 crc = 0, compressedSize = 0, uncompressedSize = 0;
        short method = 0;
        juce::MemoryBlock local;            // the local header, name and data
    };

    // The factories for ordinary names leave flags at 0, so a test that wants a name declared as
    // UTF-8 has to set this bit itself.
    constexpr juce::uint16 utf8Flag = 1 << 11;

    inline Entry makeEntry (juce::String name, juce::String content, Entry::Type type, bool deflate = false)
    {
        Entry e;
        e.name = std::move (name);
        e.content = std::move (content);
        e.type = type;
        e.deflate = deflate;
        return e;
    }

    inline Entry fileEntry (juce::String name, juce::String content, bool deflate = false)
    {
        return makeEntry (std::move (name), std::move (content), Entry::Type::file, deflate);
    }

    // The name is written as given, with no slash added, so pass the trailing "/" that zip uses
    // for folders.
    inline Entry folderEntry (juce::String name) { return makeEntry (std::move (name), {}, Entry::Type::folder); }

    // The target becomes the entry's data; only the Unix mode that make writes marks it as a link.
    inline Entry linkEntry (juce::String name, juce::String target)
    {
        return makeEntry (std::move (name), std::move (target), Entry::Type::link);
    }

    /** A file entry whose name is given as raw bytes. */
    inline Entry rawNameEntry (std::string nameBytes, juce::uint16 flags, juce::String content = "x")
    {
        auto e = makeEntry ({}, std::move (content), Entry::Type::file);
        e.rawName = std::move (nameBytes);
        e.flags = flags;
        return e;
    }

    /** A large file entry of zeros that costs little to build: sizeInMiB whole mebibytes. */
    inline Entry zerosEntry (juce::String name, int sizeInMiB)
    {
        auto e = makeEntry (std::move (name), {}, Entry::Type::file, true);
        e.zeroBytes = (juce::int64) sizeInMiB << 20;
        return e;
    }

    inline juce::MemoryBlock deflateRaw (const void* data, size_t size)
    {
        juce::MemoryOutputStream out;

        {
            // Zip's method 8 holds bare deflate data, so the zlib header and trailer must be left
            // out. The inner scope destroys the compressor, which flushes its last bytes, before
            // out is read.
            juce::GZIPCompressorOutputStream compressor (out, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
            compressor.write (data, size);
        }

        return out.getMemoryBlock();
    }

    /** Raw deflate data of size zero bytes (whole mebibytes), and its CRC: every
        mebibyte is compressed on its own after a full flush, so one compressed piece
        serves for all but the first. */
    inline juce::MemoryBlock deflateZeros (juce::int64 size, juce::uint32& crc)
    {
        const std::vector<Bytef> zeros (1 << 20, 0);
        std::vector<Bytef> buffer (1 << 16);
        z_stream z {};
        // Negative window bits select raw deflate with a 32 KiB window.
        deflateInit2 (&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);

        const auto compress = [&] (const Bytef* data, uInt length, int flush)
        {
            juce::MemoryBlock piece;
            z.next_in = const_cast<Bytef*> (data);
            z.avail_in = length;

            // A full output buffer may mean that zlib holds more, so the loop calls again with the
            // same flush until space is left over.
            do
            {
                z.next_out = buffer.data();
                z.avail_out = (uInt) buffer.size();
                deflate (&z, flush);
                piece.append (buffer.data(), buffer.size() - z.avail_out);
            } while (z.avail_out == 0 || z.avail_in > 0);

            return piece;
        };

        const auto pieces = size >> 20;
        juce::MemoryOutputStream out;
        crc = (juce::uint32) ::crc32 (0, nullptr, 0);

        if (pieces > 0)
            out << compress (zeros.data(), (uInt) zeros.size(), Z_FULL_FLUSH);

        if (pieces > 1)
        {
            // A full flush ends on a byte boundary and forgets earlier input, so this piece can be
            // repeated without referring back to what precedes it. For 3 MiB, the first piece is
            // followed by two copies of this one.
            const auto repeated = compress (zeros.data(), (uInt) zeros.size(), Z_FULL_FLUSH);

            for (juce::int64 i = 1; i < pieces; ++i)
                out << repeated;
        }

        // Adds the final block, without which a decoder would find no end to the stream.
        out << compress (nullptr, 0, Z_FINISH);
        deflateEnd (&z);

        // The checksum covers the uncompressed zeros, so it runs over every mebibyte, including
        // those whose compressed form was merely copied.
        for (juce::int64 i = 0; i < pieces; ++i)
            crc = (juce::uint32) ::crc32 (crc, zeros.data(), (uInt) zeros.size());

        return out.getMemoryBlock();
    }

    inline Record makeRecord (const Entry& e)
    {
        const auto data = e.bytes.empty() ? e.content.toStdString() : e.bytes;
        Record r;
        r.crc = e.crc.value_or ((juce::uint32) ::crc32 (0, reinterpret_cast<const Bytef*> (data.data()), (uInt) data.size()));
        auto stored = e.deflate ? deflateRaw (data.data(), data.size()) : juce::MemoryBlock (data.data(), data.size());
        r.uncompressedSize = (juce::uint32) data.size();

        if (e.zeroBytes > 0)
        {
            stored = deflateZeros (e.zeroBytes, r.crc);
            r.uncompressedSize = (juce::uint32) e.zeroBytes;
        }

        r.uncompressedSize = e.declaredSize.value_or (r.uncompressedSize);
        r.compressedSize = (juce::uint32) stored.getSize();
        r.method = (short) (e.deflate ? 8 : 0);

        const auto name = e.rawName.empty() ? e.name.toStdString() : e.rawName;
        juce::MemoryOutputStream out (r.local, false);
        out.writeInt (0x04034b50);
        out.writeShort (20);
        out.writeShort ((short) e.flags);
        out.writeShort (r.method);
        out.writeShort (0);
        out.writeShort (0x21);
        out.writeInt ((int) r.crc);
        out.writeInt ((int) r.compressedSize);
        out.writeInt ((int) r.uncompressedSize);
        out.writeShort ((short) name.size());
        out.writeShort (0);
        out.write (name.data(), name.size());
        out.write (stored.getData(), stored.getSize());
        out.flush();
        return r;
    }

    /** An entry's local header, name and data, as make writes them. */
    inline std::string localRecordBytes (const Entry& e)
    {
        const auto r = makeRecord (e);
        return std::string (static_cast<const char*> (r.local.getData()), r.local.getSize());
    }

    inline juce::MemoryBlock make (const std::vector<Entry>& entries)
    {
        juce::MemoryOutputStream out, directory;
        std::vector<Record> records;
        std::vector<juce::uint32> offsets;

        for (const auto& e : entries)
        {
            auto r = e.sharesRecordOf >= 0 && e.recordOffset == 0 ? records[(size_t) e.sharesRecordOf] : makeRecord (e);
            auto offset = (juce::uint32) out.getPosition();

            if (e.sharesRecordOf >= 0)
                offset = offsets[(size_t) e.sharesRecordOf] + e.recordOffset;
            else
                out << r.local;

            const auto name = e.rawName.empty() ? e.name.toStdString() : e.rawName;
            const juce::uint32 mode = e.type == Entry::Type::link ? 0120777 : e.type == Entry::Type::folder ? 040755 : 0100644;

            directory.writeInt (0x02014b50);
            directory.writeShort ((short) ((3 << 8) | 20));     // made on Unix
            directory.writeShort (20);
            directory.writeShort ((short) e.flags);
            directory.writeShort (r.method);
            directory.writeShort (0);
            directory.writeShort (0x21);
            directory.writeInt ((int) r.crc);
            directory.writeInt ((int) r.compressedSize);
            directory.writeInt ((int) r.uncompressedSize);
            directory.writeShort ((short) name.size());
            directory.writeShort (0);
            directory.writeShort (0);
            directory.writeShort (0);
            directory.writeShort (0);
            directory.writeInt ((int) ((mode << 16) | (e.type == Entry::Type::folder ? 0x10u : 0u)));
            directory.writeInt ((int) offset);
            directory.write (name.data(), name.size());

            records.push_back (std::move (r));
            offsets.push_back (offset);
        }

        const auto directoryOffset = (juce::uint32) out.getPosition();
        out << directory.getMemoryBlock();

        out.writeInt (0x06054b50);
        out.writeShort (0);
        out.writeShort (0);
        out.writeShort ((short) entries.size());
        out.writeShort ((short) entries.size());
        out.writeInt ((int) directory.getDataSize());
        out.writeInt ((int) directoryOffset);
        out.writeShort (0);

        return out.getMemoryBlock();
    }

    /** An ordinary archive made by JUCE's own writer, from (path, content) pairs. */
    inline juce::MemoryBlock build (const std::vector<std::pair<juce::String, juce::String>>& files, int compressionLevel = 9)
    {
        juce::ZipFile::Builder builder;

        // Each stream keeps its own copy of the bytes, as the temporary block is gone long before
        // writeToStream reads them.
        for (const auto& [path, content] : files)
            builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (content.toRawUTF8(), content.getNumBytesAsUTF8()), true),
                              compressionLevel, path, juce::Time::getCurrentTime());

        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    }
}
