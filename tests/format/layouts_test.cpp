// Small programs and the exact text the formatter gives them, where the layout is the point:
// spacing, blocks and joined keywords, blank lines, groups broken past 100 columns, comments in
// every place they can stand, and the file's own line ends. Each result is also checked to be
// left as it is by a second run.
#include <gtest/gtest.h>

#include <string>

#include "format/format.hpp"
#include "frontend/syntax_errors.hpp"

using tavro::format::format_source;

namespace {

// One case: an input text and the exact text that format_source must return for it, byte for byte,
// line ends included.
struct Layout {
  // Passed to SCOPED_TRACE, so that a failure names the case it belongs to.
  const char* name;
  std::string source;
  // CR LF inputs expect CR LF output, and a leading byte-order mark stays in front of the first
  // line.
  std::string formatted;
};

// Cases that pin a number: the two compute calls differ by one character, so the one ending in
// "fourthArgumentVal" is exactly 100 columns and stays whole, while the one ending in
// "fourthArgumentXyzw" is 101 and breaks into one argument per line, indented by four. The é case
// passes 100 when counted in bytes but not in characters, so it also stays whole. Empty and
// blank-only inputs give empty output, while the byte-order-mark and end-comment cases show that
// text lacking a final line end gains one.
const Layout kLayouts[] = {
    {"empty text", "", ""},
    {"white space only", "  \n\n\t\n", ""},
    {"spacing of operators, commas, colons and brackets",
     "let x:list<int> =[ 1,2 ,3 ];let y=(x[ 0 ]+-1)*2%3;let z=a==b&&c||!d?e:f??g;\n",
     "let x: list<int> = [1, 2, 3];\nlet y = (x[0] + -1) * 2 % 3;\nlet z = a == b && c || !d ? e : f ?? g;\n"},
    {"the texts of literals and operators as written",
     "print( 007+0.50 );print('it\\'s'+\"\\x41\") ;let b = not a or b and c;\n",
     "print(007 + 0.50);\nprint('it\\'s' + \"\\x41\");\nlet b = not a or b and c;\n"},
    {"a prefix minus before another keeps its space", "let v=- -x-(-y)- -1;\n", "let v = - -x - (-y) - -1;\n"},
    {"dictionaries, types and members",
     "let d:dict<string,list<float>> ={\"a\":[1.5],'b':[]};d[\"a\"].append( 2.0 );print(this.x);\n",
     "let d: dict<string, list<float>> = {\"a\": [1.5], 'b': []};\nd[\"a\"].append(2.0);\nprint(this.x);\n"},
    {"blocks, joined keywords and one statement per line",
     "func f(a:int):int{if(a>1){return 1;}else if(a<0){return 2;}else{return 3;}}\n"
     "do{i++;}while(i<3);try{f(1);}catch(e){print(e);}finally{x-=1;}\n"
     "for(let i=0;i<3;i++){continue;}for(;;){break;}for(k in ks){print(k);}while(true){}\n",
     "func f(a: int): int {\n    if (a > 1) {\n        return 1;\n    } else if (a < 0) {\n        return 2;\n"
     "    } else {\n        return 3;\n    }\n}\ndo {\n    i++;\n} while (i < 3);\ntry {\n    f(1);\n"
     "} catch (e) {\n    print(e);\n} finally {\n    x -= 1;\n}\nfor (let i = 0; i < 3; i++) {\n    continue;\n}\n"
     "for (;;) {\n    break;\n}\nfor (k in ks) {\n    print(k);\n}\nwhile (true) {}\n"},
    {"classes and switches",
     "class B extends A{let n:int=0;const k:int=1;constructor(n:int){this.n=n;}func get():int{return n;}{}}\n"
     "switch(v){case 1:print(1);case 2:{}default:print(0);print(9);}\n",
     "class B extends A {\n    let n: int = 0;\n    const k: int = 1;\n    constructor(n: int) {\n        this.n = n;\n"
     "    }\n    func get(): int {\n        return n;\n    }\n    {}\n}\nswitch (v) {\n    case 1:\n        print(1);\n"
     "    case 2:\n        {}\n    default:\n        print(0);\n        print(9);\n}\n"},
    {"blank lines: kept between statements, at most one, none at a block's edges",
     "\n\nlet a = 1;\n\n\n\nlet b = 2;\nfunc f() {\n\n    let c = 3;\n\n    let d = 4;\n\n}\n\n\n",
     "let a = 1;\n\nlet b = 2;\nfunc f() {\n    let c = 3;\n\n    let d = 4;\n}\n"},
    {"a call past 100 columns: one argument per line",
     "let total = compute(firstArgumentValue, secondArgumentValue, thirdArgumentValue, fourthArgumentXyzw);\n",
     "let total = compute(\n    firstArgumentValue,\n    secondArgumentValue,\n    thirdArgumentValue,\n"
     "    fourthArgumentXyzw\n);\n"},
    {"a line of exactly 100 columns stays whole",
     "let total = compute(firstArgumentValue, secondArgumentValue, thirdArgumentValue, fourthArgumentVal);\n",
     "let total = compute(firstArgumentValue, secondArgumentValue, thirdArgumentValue, fourthArgumentVal);\n"},
    {"outer groups break first; inner ones that fit stay on their line",
     "print(combine([11111111, 22222222, 33333333, 44444444], {\"first\": 1, \"second\": 2, \"third\": 3333333}));\n",
     "print(\n    combine([11111111, 22222222, 33333333, 44444444], {\"first\": 1, \"second\": 2, \"third\": 3333333})\n);\n"},
    {"long lists, dictionaries and parameter lists",
     "func describe(firstParameter: int, secondParameter: string, thirdParameter: dict<string, int>): string {\n"
     "    return \"\";\n}\nlet names = [\"ada\", \"grace\", \"linus\", \"barbara\", \"edsger\", \"donald\", \"ken\", \"dennis\", \"bjarne\", \"guido\"];\n"
     "let ages = {\"ada\": 36, \"grace\": 85, \"linus\": 54, \"barbara\": 84, \"edsger\": 72, \"donald\": 86, \"ken\": 81};\n",
     "func describe(\n    firstParameter: int,\n    secondParameter: string,\n    thirdParameter: dict<string, int>\n"
     "): string {\n    return \"\";\n}\nlet names = [\n    \"ada\",\n    \"grace\",\n    \"linus\",\n    \"barbara\",\n"
     "    \"edsger\",\n    \"donald\",\n    \"ken\",\n    \"dennis\",\n    \"bjarne\",\n    \"guido\"\n];\nlet ages = {\n    \"ada\": 36,\n"
     "    \"grace\": 85,\n    \"linus\": 54,\n    \"barbara\": 84,\n    \"edsger\": 72,\n    \"donald\": 86,\n    \"ken\": 81\n};\n"},
    {"comments: line, block, at a line's end, in order",
     "// first\n\n/* block */\nlet a = 1;   // end of line, its blanks kept  \nlet b = /* inside */ 2; /* after */\n/* before */ let c = 3;\n",
     "// first\n\n/* block */\nlet a = 1; // end of line, its blanks kept  \nlet b = /* inside */ 2; /* after */\n/* before */ let c = 3;\n"},
    {"comments before else, catch and a do-while's while",
     "if (a) {\n    f();\n}\n// not a\nelse {\n    g();\n} // after the else\ntry {\n} /* t */ catch (e) {\n}\n"
     "do {\n} // loop\nwhile (x);\n",
     "if (a) {\n    f();\n}\n// not a\nelse {\n    g();\n} // after the else\ntry {} /* t */ catch (e) {}\n"
     "do {} // loop\nwhile (x);\n"},
    {"comments inside empty blocks and argument lists",
     "func f() { // nothing yet\n}\nfunc g() {\n    // nothing either\n}\nh(/* none */);\nk(\n    // none\n);\nlet e = [ /* empty */ ];\n",
     "func f() { // nothing yet\n}\nfunc g() {\n    // nothing either\n}\nh(/* none */);\nk(\n    // none\n);\nlet e = [/* empty */];\n"},
    {"comments between arguments break the call",
     "g(f(a, // one\n  b), [1, /* two */ 2]);\n",
     "g(\n    f(\n        a, // one\n        b\n    ),\n    [1, /* two */ 2]\n);\n"},
    {"a comment inside an expression continues the statement on the next line",
     "let x = a + // why\n  b +\n  // and this\n  c;\n",
     "let x = a + // why\n    b +\n    // and this\n    c;\n"},
    {"comments at the end of a block and of the text",
     "func f() {\n    g();\n\n    // done\n}\nlet z = 1;\n\n// the end\n/* really */",
     "func f() {\n    g();\n\n    // done\n}\nlet z = 1;\n\n// the end\n/* really */\n"},
    {"a block comment over several lines keeps its lines",
     "  /* one\n     two */\nlet x = 1;\n", "/* one\n     two */\nlet x = 1;\n"},
    {"CR LF line ends stay", "let x=1;\r\n\r\n\r\n// c\r\nprint(x);\r\n", "let x = 1;\r\n\r\n// c\r\nprint(x);\r\n"},
    {"a byte-order mark stays", "\xEF\xBB\xBFprint( 1 );", "\xEF\xBB\xBFprint(1);\n"},
    {"non-ASCII text counts by characters",
     "let s = f(\"ééééééééééééééééééééééééééééééééééééééééééééééééé\", \"ééééééééééééééééééééééééééééééé\");\n",
     "let s = f(\"ééééééééééééééééééééééééééééééééééééééééééééééééé\", \"ééééééééééééééééééééééééééééééé\");\n"},
};

// Each entry is checked on its own: SCOPED_TRACE names it, and an exception from one case becomes
// a failure before the loop moves on to the next, so a single throw does not hide the other
// results.
TEST(FormatLayouts, Table) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    std::string formatted;
    try {
      // The table holds only texts that are meant to format, so any exception here, a syntax error
      // included, counts as a failure of that case.
      formatted = format_source(layout.source);
    } catch (const std::exception& e) {
      // For a syntax error, what() carries the full report: a header and then each issue.
      ADD_FAILURE() << e.what();
      // A case that threw has no output to compare or to format again.
      continue;
    }
    // The output is compared whole, so a missing or extra final line end, or a changed line-end
    // style, fails the case.
    EXPECT_EQ(formatted, layout.formatted);
    // Stability: the formatter's own output, formatted once more, must come back unchanged.
    EXPECT_EQ(format_source(formatted), formatted) << "not stable";
  }
}

// Each text fails in a different way: a missing expression, an unterminated string, an unclosed
// parameter list, an empty interpolation and an unclosed block comment. The formatter must raise
// TavroSyntaxErrors, the frontend's own type, instead of returning any text.
TEST(FormatLayouts, SyntaxErrorsAreRaisedAsABuildRaisesThem) {
  for (const char* source : {"let x = ;", "print(\"unterminated);", "func f( {", "let s = \"${}\";", "/* open"}) {
    SCOPED_TRACE(source);
    // Only the exception type is checked here; the command test checks that the message equals a
    // build's report.
    EXPECT_THROW(format_source(source), tavro::frontend::TavroSyntaxErrors);
  }
}

}  // namespace
