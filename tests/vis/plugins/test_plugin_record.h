/* What the recording test plug-in writes, one record per call, to the file named by the
 * environment variable VADREL_TEST_PLUGIN_RECORD. */
#ifndef VADREL_TEST_PLUGIN_RECORD_H
#define VADREL_TEST_PLUGIN_RECORD_H

#include <stdint.h>

#define TEST_PLUGIN_RECORD_VARIABLE "VADREL_TEST_PLUGIN_RECORD"

typedef struct TestPluginRecord
{
    char event[8]; /* "init", "render", "config", "quit" */
    int32_t module; /* the module's index */
    int32_t sampleRate;
    int32_t channelCount;
    int32_t instanceSet; /* the library instance handle was filled */
    uint64_t parentWindow;
    uint8_t spectrum[2][576];
    int8_t waveform[2][576];
} TestPluginRecord;

#endif
