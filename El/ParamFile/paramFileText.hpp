// The text parser's preprocessing hook: GParamFilePreprocessor.
#pragma once

class PreprocessorFunctions;

/// The preprocessing hook of configuration text (ParamFile::ParseText and the line lists):
/// points at this library's own CPreprocessorFunctions from the first instruction; files are
/// preprocessed with line markers, so messages name the file and line of the source text.
extern PreprocessorFunctions *GParamFilePreprocessor;
