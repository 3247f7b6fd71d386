#include "CliSupport.h"

#include "platform/graphics/Exceptions.h"
#include "platform/graphics/Messages.h"
#include "platform/graphics/TextRules.h"

#include <iostream>
#include <new>

int RunReportingFailures(const std::function<int()>& body)
{
    try {
        return body();
    } catch (const Exception& failure) {
        std::cerr << ErrorBoxText(failure.Message()) << '\n';
    } catch (const std::bad_alloc&) {
        std::cerr << ErrorBoxText(SOutOfMemory) << '\n';
    }
    return ExitFailure;
}

void LoadInput(TPicture& picture, const std::string& path)
{
    picture.LoadFromFile(path);
}
