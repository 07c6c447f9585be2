#pragma once

/*  The embedded resource table, as the libraries see it. Each program links one table
    (the program its own, the test programs the tests' table); its generated BinaryData.h
    adds the names and sizes of the files it holds. */
namespace BinaryData
{
    /** Returns the bytes of the resource with the given name and writes their number into
        size; for a null, empty or unknown name writes 0 and returns nullptr. */
    const void* getNamedResource (const char* resourceName, int& size);
}
