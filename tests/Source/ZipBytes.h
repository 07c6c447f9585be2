#pragma once

#include <juce_core/juce_core.h>

#include <zlib.h>

#include <optional>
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
    };

    inline Entry fileEntry (juce::String name, juce::String content, bool deflate = false)
    {
        return { std::move (name), std::move (content), Entry::Type::file, deflate, std::nullopt };
    }

    inline Entry folderEntry (juce::String name) { return { std::move (name), {}, Entry::Type::folder, false, std::nullopt }; }

    inline Entry linkEntry (juce::String name, juce::String target)
    {
        return { std::move (name), std::move (target), Entry::Type::link, false, std::nullopt };
    }

    inline juce::MemoryBlock deflateRaw (const void* data, size_t size)
    {
        juce::MemoryOutputStream out;

        {
            juce::GZIPCompressorOutputStream compressor (out, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
            compressor.write (data, size);
        }

        return out.getMemoryBlock();
    }

    inline juce::MemoryBlock make (const std::vector<Entry>& entries)
    {
        juce::MemoryOutputStream out, directory;

        for (const auto& e : entries)
        {
            const auto data = e.content.toStdString();
            const auto crc = e.crc.value_or ((juce::uint32) ::crc32 (0, reinterpret_cast<const Bytef*> (data.data()), (uInt) data.size()));
            const auto stored = e.deflate ? deflateRaw (data.data(), data.size()) : juce::MemoryBlock (data.data(), data.size());
            const auto name = e.name.toStdString();
            const juce::uint32 mode = e.type == Entry::Type::link ? 0120777 : e.type == Entry::Type::folder ? 040755 : 0100644;
            const auto offset = (juce::uint32) out.getPosition();
            const auto method = (short) (e.deflate ? 8 : 0);

            out.writeInt (0x04034b50);
            out.writeShort (20);
            out.writeShort (0);
            out.writeShort (method);
            out.writeShort (0);
            out.writeShort (0x21);
            out.writeInt ((int) crc);
            out.writeInt ((int) stored.getSize());
            out.writeInt ((int) data.size());
            out.writeShort ((short) name.size());
            out.writeShort (0);
            out.write (name.data(), name.size());
            out.write (stored.getData(), stored.getSize());

            directory.writeInt (0x02014b50);
            directory.writeShort ((short) ((3 << 8) | 20));     // made on Unix
            directory.writeShort (20);
            directory.writeShort (0);
            directory.writeShort (method);
            directory.writeShort (0);
            directory.writeShort (0x21);
            directory.writeInt ((int) crc);
            directory.writeInt ((int) stored.getSize());
            directory.writeInt ((int) data.size());
            directory.writeShort ((short) name.size());
            directory.writeShort (0);
            directory.writeShort (0);
            directory.writeShort (0);
            directory.writeShort (0);
            directory.writeInt ((int) ((mode << 16) | (e.type == Entry::Type::folder ? 0x10u : 0u)));
            directory.writeInt ((int) offset);
            directory.write (name.data(), name.size());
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

        for (const auto& [path, content] : files)
            builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (content.toRawUTF8(), content.getNumBytesAsUTF8()), true),
                              compressionLevel, path, juce::Time::getCurrentTime());

        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    }
}
